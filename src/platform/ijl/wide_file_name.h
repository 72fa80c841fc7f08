// A narrow file name as the system reads it: converted from the ANSI code page
// (CP_ACP) to UTF-16, the form every file is opened by.
#pragma once

#include <memory>

#include "zova_platform.h"

namespace zova::ijl {

class WideFileName {
public:
    // Empty (ok() false) when the name is null or empty, when the code page
    // holds no character for one of its bytes, or when memory is lacking.
    explicit WideFileName(LPCSTR narrow);
    bool ok() const { return text_ != nullptr; }
    LPCWSTR get() const { return text_.get(); }
    // Units before the terminating zero.
    size_t length() const { return length_; }

private:
    std::unique_ptr<WCHAR[]> text_;
    size_t length_ = 0;
};

}  // namespace zova::ijl
