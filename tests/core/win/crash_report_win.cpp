// A crash of the test executable under wine ends the run with a bare "page fault" line; this
// prints the faulting thread's return addresses first, so the log says where it happened.
// The cross-build has no debug information: find each address's function in the sorted
// symbols of `x86_64-w64-mingw32-nm -C -n build-windows/bin/pellix_core_tests.exe`.

#include <windows.h>

#include <cstdio>

namespace {

LONG WINAPI report_crash(EXCEPTION_POINTERS* info) {
    CONTEXT context = *info->ContextRecord;
    std::fprintf(stderr, "crash: exception 0x%08lx at %p on thread 0x%04lx; return addresses:\n",
                 info->ExceptionRecord->ExceptionCode, info->ExceptionRecord->ExceptionAddress,
                 ::GetCurrentThreadId());
    for (int frame = 0; frame < 64 && context.Rip != 0; ++frame) {
        std::fprintf(stderr, "  0x%016llx\n", static_cast<unsigned long long>(context.Rip));
        DWORD64 image_base = 0;
        RUNTIME_FUNCTION* function = ::RtlLookupFunctionEntry(context.Rip, &image_base, nullptr);
        if (function) {
            void* handler_data = nullptr;
            DWORD64 establisher = 0;
            ::RtlVirtualUnwind(UNW_FLAG_NHANDLER, image_base, context.Rip, function, &context,
                               &handler_data, &establisher, nullptr);
        } else {
            // A leaf function: the return address is on top of the stack.
            context.Rip = *reinterpret_cast<DWORD64*>(context.Rsp);
            context.Rsp += 8;
        }
    }
    std::fflush(stderr);
    return EXCEPTION_CONTINUE_SEARCH;
}

const bool installed = (::SetUnhandledExceptionFilter(report_crash), true);

}  // namespace
