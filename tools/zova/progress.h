// "frames written of total" on the error stream while long work runs, for a
// person at a terminal; nothing at all when the stream is a file or a pipe.
#pragma once

#include <string>

#include "console.h"

namespace zova::cli {

class Progress {
public:
    Progress(Console& console, std::string what, int total);
    ~Progress();  // clears the line it drew
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    void Done(int count);

private:
    Console& console_;
    std::string what_;
    int total_;
    bool shown_;
    size_t lineLength_ = 0;
};

}  // namespace zova::cli
