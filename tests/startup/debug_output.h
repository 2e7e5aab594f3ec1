// What the code under test sends to the debug output, caught on its way: OutputDebugStringA raises an exception
// that a vectored handler sees before anyone else. Lines are kept from construction to destruction.
#pragma once

#include <windows.h>

#include <mutex>
#include <string>
#include <vector>

class DebugOutput {
public:
    DebugOutput() { handler_ = AddVectoredExceptionHandler(1, &Catch); }
    ~DebugOutput() {
        RemoveVectoredExceptionHandler(handler_);
        Clear();
    }
    DebugOutput(const DebugOutput&) = delete;
    DebugOutput& operator=(const DebugOutput&) = delete;

    std::vector<std::string> Lines() const {
        std::lock_guard lock(Mutex());
        return Store();
    }
    // The lines that hold `part`.
    std::vector<std::string> Holding(const std::string& part) const {
        std::vector<std::string> found;
        for (const std::string& line : Lines())
            if (line.find(part) != std::string::npos) found.push_back(line);
        return found;
    }
    void Clear() {
        std::lock_guard lock(Mutex());
        Store().clear();
    }

private:
    static std::mutex& Mutex() {
        static std::mutex mutex;
        return mutex;
    }
    static std::vector<std::string>& Store() {
        static std::vector<std::string> lines;
        return lines;
    }
    static LONG CALLBACK Catch(EXCEPTION_POINTERS* info) {
        constexpr DWORD kDebugPrintA = 0x40010006;  // DBG_PRINTEXCEPTION_C
        const EXCEPTION_RECORD* r = info->ExceptionRecord;
        if (r->ExceptionCode == kDebugPrintA && r->NumberParameters >= 2) {
            std::lock_guard lock(Mutex());
            Store().emplace_back(reinterpret_cast<const char*>(r->ExceptionInformation[1]));
        }
        return EXCEPTION_CONTINUE_SEARCH;
    }

    void* handler_ = nullptr;
};
