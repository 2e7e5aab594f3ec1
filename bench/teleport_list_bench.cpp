// Reading the teleport list, as the first frame and each opening of the settings window ask (requested, handed over
// by a frame, read by the file's work, until the list is in), against reading the same file's bytes whole with one
// ReadFile, in the same run: lists of 1,000 to 1,000,000 places in UTF-8, and 10,000 in UTF-16. Past the most a list
// holds, the rest of a file is not read. Then what the game's frame pays for such a reading, which the file's work
// does off the frame, against the whole reading, which a reading on the frame would cost it. Works in a folder of
// its own under %TEMP%. Prints milliseconds and the ratios.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

#include "bench_clock.h"
#include "scratch_folder.h"
#include "gameplay/teleport_list.h"
#include "hostapi/text_util.h"

namespace {

void ReadBytes() {
    HANDLE file = CreateFileA(kTeleportListPath, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    LARGE_INTEGER size{};
    GetFileSizeEx(file, &size);
    std::string bytes(static_cast<std::size_t>(size.QuadPart), '\0');
    DWORD read = 0;
    ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
    CloseHandle(file);
}

void PutBytes(const std::string& text) {
    HANDLE file = CreateFileA(kTeleportListPath, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(file);
}

// The frames after request `ticket` until the list is in.
void ServeUntilLoaded(std::uint32_t ticket) {
    while (!TeleportListLoaded(ticket)) {
        Sleep(0);
        ServeTeleportListRequests();
    }
}

void LoadThroughTheFrames() {
    const std::uint32_t ticket = RequestTeleportListLoad();
    ServeTeleportListRequests();
    ServeUntilLoaded(ticket);
}

// The frame's part of a reading asked for: the request handed over; then the frames until the list is in.
double FramePart() {
    const std::uint32_t ticket = RequestTeleportListLoad();
    const double start = Now();
    ServeTeleportListRequests();
    const double frame = Now() - start;
    ServeUntilLoaded(ticket);
    return frame * 1000.0;
}

void PutList(int places, bool utf16) {
    std::string text;
    char line[96];
    for (int i = 0; i < places; ++i) {
        std::snprintf(line, sizeof line, "Place number %d, %d.25, -2.50, %d.75,\r\n", i, i % 5000, -(i % 7000));
        text += line;
    }
    if (utf16) {
        std::wstring wide;
        Utf8ToWide(wide, text);
        text.assign("\xFF\xFE");
        text.append(reinterpret_cast<const char*>(wide.data()), wide.size() * 2);
    }
    PutBytes(text);
}

}  // namespace

int main() {
    const ScratchFolder folder("kelvane-teleport-bench");

    std::printf("teleport list loaded (the most a list holds: %zu places)\n", kMaxTeleportPlaces);
    struct Row {
        int places;
        bool utf16;
    };
    for (const Row row : {Row{1000, false}, Row{10000, false}, Row{100000, false}, Row{1000000, false},
                          Row{10000, true}}) {
        PutList(row.places, row.utf16);
        const int passes = row.places >= 100000 ? 3 : 10;
        double load = 0, bytes = 0;
        BestOfEach(LoadThroughTheFrames, ReadBytes, passes, load, bytes);
        std::size_t listed = 0;
        {
            TeleportListGuard guard;
            listed = TeleportList.size();
        }
        std::printf("  %7d places %s: %8.2f ms, %zu listed; the file's bytes read whole: %7.2f ms (x%.2f)\n",
                    row.places, row.utf16 ? "UTF-16" : "UTF-8 ", load, listed, bytes, load / bytes);
    }

    std::printf("the game's frame when the list is to be read, the reading done by the file's work\n");
    for (const int places : {10000, 1000000, 0}) {
        if (places != 0) {
            PutList(places, false);
        } else {
            PutBytes("Home, 1, 2, 3,\r\n" + std::string(200u << 20, 'x') + "\r\n");
        }
        double frame = 1e300, onFrame = 1e300;
        for (int round = 0; round < 5; ++round) {
            frame = std::min(frame, FramePart());
            onFrame = std::min(onFrame, MillisPerPass(LoadThroughTheFrames, 1));
        }
        char what[32];
        std::snprintf(what, sizeof what, places != 0 ? "%d places" : "a line of 200 MB", places);
        std::printf("  %-17s: %8.3f ms a frame; the whole reading: %8.2f ms (x%.4f)\n", what, frame,
                    onFrame, frame / onFrame);
    }
    DeleteFileA(kTeleportListPath);
    return 0;
}
