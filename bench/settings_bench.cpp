// Reading the settings file at start-up against the profile reader's own cost, the text check made before the mod
// check writes into the file against that write, and a key written through a replacing copy (or, into a hard-linked
// file, in place with its new text kept aside) against the profile writer's own write in place, in the same run.
// Works in a folder of its own under %TEMP%.
// Prints milliseconds per pass and the ratios.
#include <windows.h>

#include <cstdio>
#include <string>

#include "bench_clock.h"
#include "scratch_folder.h"
#include "startup/settings.h"
#include "startup/settings_table.h"

int main() {
    const ScratchFolder folder("kelvane-settings-bench");

    // Every key, as the file holds it after the settings window wrote each one.
    ReadSettings(SettingsFilePath);
    for (const SettingKey& row : SettingKeys()) WriteSetting(SettingsFilePath, row);

    const int passes = 10;
    double bare = 0, read = 0, check = 0, write = 0;
    BestOfEach(
        [] {
            char buffer[255];
            for (const SettingKey& row : SettingKeys())
                GetPrivateProfileStringA(row.section, row.key, "", buffer, sizeof buffer, SettingsFilePath);
        },
        [] { ReadSettings(SettingsFilePath); }, passes, bare, read);
    BestOfEach([] { WritePrivateProfileStringA("CrucibleMod", "active", "False", SettingsFilePath); },
               [] { CheckSettingsFile(SettingsFilePath); }, passes, write, check);
    // A key written through a copy that replaces the file, against the profile writer rewriting it in place.
    double safe = 0, inPlace = 0;
    BestOfEach([] { WriteIniBool(SettingsFilePath, "CrucibleMod", "active", false); },
               [] { WritePrivateProfileStringA("CrucibleMod", "active", "False", SettingsFilePath); }, passes, safe,
               inPlace);
    // The same into a file that has a second name, which a write keeps by rewriting the file in place.
    CreateHardLinkA("Linked.ini", SettingsFilePath, nullptr);
    double linked = 0, linkedInPlace = 0;
    BestOfEach([] { WriteIniBool(SettingsFilePath, "CrucibleMod", "active", false); },
               [] { WritePrivateProfileStringA("CrucibleMod", "active", "False", SettingsFilePath); }, passes, linked,
               linkedInPlace);
    std::printf("ReadSettings of %zu keys: %.2f ms, bare profile reads %.2f ms, ratio %.2f\n", SettingKeys().size(),
                read, bare, read / bare);
    std::printf("text check before a write: %.3f ms, one key written %.3f ms, ratio %.3f\n", check, write,
                check / write);
    std::printf("one key written through a replacing copy: %.3f ms, in place %.3f ms, ratio %.2f\n", safe, inPlace,
                safe / inPlace);
    std::printf("one key written into a hard-linked file, its new text kept aside: %.3f ms, in place %.3f ms, "
                "ratio %.2f\n",
                linked, linkedInPlace, linked / linkedInPlace);

    DeleteFileA("Linked.ini");
    DeleteFileA("Kelvane.ini.lock");
    DeleteFileA(SettingsFilePath);
    return 0;
}
