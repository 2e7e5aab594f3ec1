/*
 * Tests PatchBytes and HookVTableSlot on memory of this executable itself: an assembly function in
 * the code section and the virtual table of a probe class, both on pages that are not writable.
 * Each success case checks the write through a real call and then compares the page protection
 * from VirtualQuery with what it was before. Reserved but uncommitted pages, plus a negative
 * length, check that failure is reported as false or nullptr.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include "hostapi/pattern_scanner.h"

// A function in this executable's own code section: mov eax, 1; ret.
asm(R"(
    .text
    .p2align 4
    .globl patch_target_returns_one
patch_target_returns_one:
    .byte 0xB8, 0x01, 0x00, 0x00, 0x00, 0xC3
)");
// Declared extern "C" so that the name matches the undecorated label of the assembly above.
extern "C" int patch_target_returns_one();

// External linkage, so that the compiler cannot know every class derived from it and must call
// through the table.
struct VTableProbe {
    virtual int First();
    virtual int Second();
};
int VTableProbe::First() { return 1; }
int VTableProbe::Second() { return 2; }
int ReplacementSecond(VTableProbe*) { return 42; }
int OtherReplacementSecond(VTableProbe*) { return 43; }
// Kept out of line, so the call site sees only a pointer and must load Second from the object's
// table, the slot the tests replace.
__attribute__((noinline)) int CallSecond(VTableProbe* speaker) { return speaker->Second(); }

namespace {

// If VirtualQuery fails, info stays zeroed and 0 is returned.
DWORD ProtectionOf(const void* address) {
    MEMORY_BASIC_INFORMATION info{};
    VirtualQuery(address, &info, sizeof info);
    return info.Protect;
}

// True if any writable flag is set; used to confirm the target page starts read-only.
bool Writable(DWORD protection) {
    return (protection & (PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY)) != 0;
}

// A page that is reserved but not committed: no protection can be given to it.
void* ReservedPage() { return VirtualAlloc(nullptr, 4096, MEM_RESERVE, PAGE_NOACCESS); }

TEST(PatchBytes, ChangesCodeOfAnImagePageAndRestoresItsProtection) {
    // The bytes are B8 01 00 00 00 C3, so code + 1 is the immediate of mov eax; writing 0x02 there
    // makes the call return 2.
    auto* code = reinterpret_cast<uint8_t*>(&patch_target_returns_one);
    const DWORD before = ProtectionOf(code);
    ASSERT_FALSE(Writable(before));
    ASSERT_EQ(patch_target_returns_one(), 1);

    const uint8_t two = 0x02;
    ASSERT_TRUE(PatchBytes(code + 1, &two, 1));
    EXPECT_EQ(patch_target_returns_one(), 2);
    EXPECT_EQ(ProtectionOf(code), before);
}

TEST(PatchBytes, WritesNothingWhenThePageCannotBeMadeWritable) {
    void* reserved = ReservedPage();
    ASSERT_NE(reserved, nullptr);
    const uint8_t bytes[4] = {0x90, 0x90, 0x90, 0x90};
    EXPECT_FALSE(PatchBytes(reserved, bytes, 4));  // a write would fault
    VirtualFree(reserved, 0, MEM_RELEASE);

    uint8_t target[4] = {1, 2, 3, 4};
    // A length of -1 must be refused before any byte is written, which target[0] still being 1
    // confirms.
    EXPECT_FALSE(PatchBytes(target, bytes, -1));
    EXPECT_EQ(target[0], 1);
}

TEST(HookVTableSlot, SwapsOneEntryOfAReadOnlyTable) {
    VTableProbe speaker;
    // The volatile pointer hides the dynamic type, so the calls below go through the table.
    VTableProbe* volatile object = &speaker;
    void** table = *reinterpret_cast<void***>(object);
    const DWORD before = ProtectionOf(table);
    ASSERT_FALSE(Writable(before));
    // Slot 0 holds First and slot 1 holds Second, in declaration order.
    void* original = table[1];

    EXPECT_EQ(HookVTableSlot(object, reinterpret_cast<void*>(&ReplacementSecond), 1), original);
    EXPECT_EQ(CallSecond(object), 42);
    EXPECT_EQ(object->First(), 1);
    EXPECT_EQ(ProtectionOf(table), before);

    // The hook returns the entry it replaced, here the first replacement; writing original back
    // then restores the result 2.
    EXPECT_EQ(HookVTableSlot(object, reinterpret_cast<void*>(&OtherReplacementSecond), 1),
              reinterpret_cast<void*>(&ReplacementSecond));
    EXPECT_EQ(CallSecond(object), 43);

    HookVTableSlot(object, original, 1);
    EXPECT_EQ(CallSecond(object), 2);
}

TEST(HookVTableSlot, WritesNothingWhenTheTableCannotBeMadeWritable) {
    void* reserved = ReservedPage();
    ASSERT_NE(reserved, nullptr);
    // HookVTableSlot reads the first word of the object as the table pointer, so slot 2 lies in
    // the uncommitted page.
    void* fakeObject[1] = {reserved};  // its "virtual table" lies in uncommitted memory
    EXPECT_EQ(HookVTableSlot(fakeObject, reinterpret_cast<void*>(&ReplacementSecond), 2), nullptr);
    VirtualFree(reserved, 0, MEM_RELEASE);
}

}  // namespace
