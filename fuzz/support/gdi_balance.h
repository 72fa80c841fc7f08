// Every input must leave the GDI object count where it found it: a device
// context or bitmap left behind is a finding like a crash, so the process
// aborts and libFuzzer keeps the input.
#pragma once

namespace zova::fuzz {

// Live GDI objects of this process.
int GdiObjectCount();

// Counts at construction and aborts at destruction when the count moved.
class GdiBalance {
public:
    explicit GdiBalance(const char* what);
    ~GdiBalance();
    GdiBalance(const GdiBalance&) = delete;
    GdiBalance& operator=(const GdiBalance&) = delete;

private:
    const char* what_;
    int objectsAtStart_;
};

}  // namespace zova::fuzz
