#pragma once

// libjpeg's default error handler calls exit(); this one jumps back to the
// caller's setjmp with the message instead, so that the caller can throw.
// Throwing straight through the C library would unwind frames built without
// exception tables. The frame that calls setjmp must hold no C++ object with
// a destructor.

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace artwork {

struct JpegErrors {
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// The error_exit of a JpegErrors: keeps the message and jumps.
[[noreturn]] void jumpOnJpegError(j_common_ptr cinfo);

} // namespace artwork
