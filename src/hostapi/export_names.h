// The names a loaded module exports, read from its export directory where the loader mapped it. Nothing is
// copied: the names stay in the module's image.
#pragma once

#include <cstdint>
#include <string_view>

namespace host {

class ModuleExports {
public:
    // `module`: the base of an image the loader mapped (a module handle). An image whose headers or export
    // directory do not hold together has no names.
    explicit ModuleExports(const void* module) noexcept;

    std::uint32_t size() const noexcept { return count_; }
    // The i-th name in the directory's order (ascending, as the loader's own lookup needs); "" when it lies
    // outside the image.
    std::string_view Name(std::uint32_t i) const noexcept;
    // The address the i-th name stands for; null for an export forwarded to another module.
    void* Address(std::uint32_t i) const noexcept;
    // The first name not below `prefix`: the names that begin with it follow from there.
    std::uint32_t LowerBound(std::string_view prefix) const noexcept;

private:
    const unsigned char* base_ = nullptr;
    std::uint32_t imageSize_ = 0;
    const std::uint32_t* names_ = nullptr;
    const std::uint16_t* ordinals_ = nullptr;
    const std::uint32_t* functions_ = nullptr;
    std::uint32_t functionCount_ = 0;
    std::uint32_t count_ = 0;
    std::uint32_t directoryStart_ = 0;
    std::uint32_t directoryEnd_ = 0;
};

}  // namespace host
