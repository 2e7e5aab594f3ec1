/*
 * Reads the export directory of a mapped 64-bit image where it lies. The constructor checks the
 * DOS and NT headers and that the name, ordinal and function tables fit inside SizeOfImage, and
 * sets its fields only once every check passes; on any failure they stay zero, so size() is 0 and
 * every lookup gives "" or null. Name reads the i-th entry of the names table. Address sends the
 * same index through the ordinal table into the function table. LowerBound binary-searches the
 * sorted names, so callers can walk the names that share a prefix.
 */
#include "hostapi/export_names.h"

#include <windows.h>

#include <cstring>

namespace host {
namespace {

// `count` items of `size` bytes at `rva` lie inside an image of `imageSize` bytes.
bool Inside(std::uint32_t rva, std::uint64_t count, std::uint64_t size, std::uint32_t imageSize) {
    // Checking rva <= imageSize first keeps imageSize - rva from wrapping. count * size is
    // computed in 64 bits, so even 2^32-1 names of 4 bytes cannot overflow.
    return rva != 0 && rva <= imageSize && count * size <= imageSize - rva;
}

}  // namespace

ModuleExports::ModuleExports(const void* module) noexcept {
    const auto* base = static_cast<const unsigned char*>(module);
    if (base == nullptr) return;
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    if (dos->e_magic != IMAGE_DOS_SIGNATURE || dos->e_lfanew <= 0) return;
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS64*>(base + dos->e_lfanew);
    if (nt->Signature != IMAGE_NT_SIGNATURE || nt->OptionalHeader.Magic != IMAGE_NT_OPTIONAL_HDR64_MAGIC) return;
    const std::uint32_t imageSize = nt->OptionalHeader.SizeOfImage;
    if (static_cast<std::uint64_t>(dos->e_lfanew) + sizeof(IMAGE_NT_HEADERS64) > imageSize) return;
    // With fewer directory entries than the export index, the module has no export slot to read.
    if (nt->OptionalHeader.NumberOfRvaAndSizes <= IMAGE_DIRECTORY_ENTRY_EXPORT) return;
    const IMAGE_DATA_DIRECTORY& entry = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    if (!Inside(entry.VirtualAddress, 1, sizeof(IMAGE_EXPORT_DIRECTORY), imageSize)) return;
    const auto* dir = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + entry.VirtualAddress);
    // NumberOfNames sizes both the names and the ordinals, while the function table has its own
    // count, so Address checks each ordinal against functionCount_.
    if (!Inside(dir->AddressOfNames, dir->NumberOfNames, sizeof(std::uint32_t), imageSize) ||
        !Inside(dir->AddressOfNameOrdinals, dir->NumberOfNames, sizeof(std::uint16_t), imageSize) ||
        !Inside(dir->AddressOfFunctions, dir->NumberOfFunctions, sizeof(std::uint32_t), imageSize))
        return;
    base_ = base;
    imageSize_ = imageSize;
    names_ = reinterpret_cast<const std::uint32_t*>(base + dir->AddressOfNames);
    ordinals_ = reinterpret_cast<const std::uint16_t*>(base + dir->AddressOfNameOrdinals);
    functions_ = reinterpret_cast<const std::uint32_t*>(base + dir->AddressOfFunctions);
    functionCount_ = dir->NumberOfFunctions;
    count_ = dir->NumberOfNames;
    directoryStart_ = entry.VirtualAddress;
    directoryEnd_ = entry.VirtualAddress + entry.Size;
}

std::string_view ModuleExports::Name(std::uint32_t i) const noexcept {
    if (i >= count_) return {};
    const std::uint32_t rva = names_[i];
    if (rva == 0 || rva >= imageSize_) return {};
    const char* name = reinterpret_cast<const char*>(base_ + rva);
    // The search stops at the end of the image, so a name with no terminator gives "" rather than
    // a read past the mapping.
    const void* end = std::memchr(name, '\0', imageSize_ - rva);
    return end == nullptr ? std::string_view{} : std::string_view(name, static_cast<const char*>(end) - name);
}

void* ModuleExports::Address(std::uint32_t i) const noexcept {
    if (i >= count_ || ordinals_[i] >= functionCount_) return nullptr;
    const std::uint32_t rva = functions_[ordinals_[i]];
    // An address inside the export directory is the text of a forwarder, not code.
    if (rva == 0 || rva >= imageSize_ || (rva >= directoryStart_ && rva < directoryEnd_)) return nullptr;
    return const_cast<unsigned char*>(base_ + rva);
}

std::uint32_t ModuleExports::LowerBound(std::string_view prefix) const noexcept {
    std::uint32_t low = 0;
    std::uint32_t high = count_;
    while (low < high) {
        const std::uint32_t middle = low + (high - low) / 2;
        // Byte order, as the loader compares names.
        const std::string_view name = Name(middle);
        const std::size_t n = name.size() < prefix.size() ? name.size() : prefix.size();
        // An empty side skips memcmp, whose pointers must not be null even when n is 0.
        int order = n == 0 ? 0 : std::memcmp(name.data(), prefix.data(), n);
        // Equal over the shorter length: a name shorter than the prefix sorts below it ("Get"
        // against "GetX" gives -1), while "GetXY" gives 0 and counts as not below.
        if (order == 0) order = name.size() < prefix.size() ? -1 : 0;
        if (order < 0) low = middle + 1;
        else high = middle;
    }
    // This is count_ when every name sorts below the prefix.
    return low;
}

}  // namespace host
