// Settings read and written: every setting of the check-box tables below; InfoBoxPosX, InfoBoxPosY,
// InfoBoxAlignRight, InfoBox2PosX, InfoBox2PosY, InfoBox2AlignRight, MonsterClassificationFilter, SearchPrefixIndex,
// SearchSuffixIndex, TimeOfDay, GameSpeed. Read only: HealthValuesUseSingleColor, [Configurator] ScaleFactor and
// EnableMiscellaneousCB.
#include "configurator/configurator_window.h"

#include <windows.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "configurator/game_requests.h"
#include "gameplay/rule_tweaks.h"
#include "gameplay/teleport_list.h"
#include "hostapi/text_util.h"
#include "overlay/session_lists.h"
#include "overlay/ui_render.h"
#include "startup/cross_thread_flags.h"
#include "startup/report.h"
#include "startup/settings.h"
#include "startup/settings_table.h"
#include "ui/ui.h"

namespace {

constexpr int kDesignWidth = 960;
constexpr int kDesignHeight = 768;
constexpr int kFontHeight = 12;
constexpr int kTitleFontHeight = 30;
// The window waits this long for the game's answers before it opens without them, then looks for them this often.
constexpr ULONGLONG kAnswerWaitMs = 2000;
constexpr DWORD kAnswerPollMs = 5;
constexpr UINT kAnswerLookMs = 50;

// What a check box does besides setting its global and writing its key.
enum class Also : std::uint8_t {
    Nothing,
    SwitchBox2Sliders,  // the second box's sliders follow it
    UncheckArcane,      // one of the two "Always show" boxes at most
    UncheckHeroPlus,
    Flip,               // the global flips, whatever the box shows
    ApplyFog,
    ApplyGameBalance,
};

// When a check box can be used.
enum class When : std::uint8_t { Always, ContentModActive, SeveralHealthColours };

// Its tooltip as written, or followed by the game's log folder and the log's file names.
enum class Tip : std::uint8_t { AsWritten, NamesLogFolder };

struct CheckRow {
    const wchar_t* label;
    RelaxedAtomic<bool>* value;  // null: a box that changes nothing
    const wchar_t* tooltip = nullptr;
    Also also = Also::Nothing;
    When when = When::Always;
    bool indented = false;  // under the box before it
    Tip tip = Tip::AsWritten;
};

// The key of each box is its global's row in the settings table (section and key as the file has them).
const CheckRow kAutoPickupRows[] = {
    {L"Components/Scrap/...", &AutoPickup},
    {L"Lore Notes", &AutoPickupLore},
    {L"Blueprints", &AutoPickupBP},
    {L"Rare Items", &AutoPickupRareItems},
};

const CheckRow kInfoBoxRows[] = {
    {L"Show Bleaker Diff.", &ShowBleakerDifficulty, L"Shows Dravenmoor Difficulty", Also::Nothing,
     When::ContentModActive},
    {L"Show OA/DA", &ShowOADA,
     L"Show Player's Offensive/Defensive Ability\nPTH=Probability to Hit\nPTC=Probability to Crit\n"
     L"PTBH = Probability to be Hit\nPTBC=Probability to be Crit"},
    {L"Kill Counter", &ShowKills, L"Shows how many and what kills you achieved during the current game session."},
    {L"Item Counter", &ShowItems,
     L"Shows how many items you picked up during the current game session.\r\n"
     L"(C: common, M: magic, R: rare items, L: legendary)."},
    {L"Show Buffs Text", &ShowBuffs, L"Shows a list of buffs/auras you have activated."},
    {L"Only Temp Buffs", &ShowOnlyTempBuffs, L"Shows only temporary active buffs."},
    {L"Show DeBuffs Text", &ShowDebuffs, L"Shows a list of debuffs you have."},
    {L"Show Potions CD", &ShowPotionCD, L"Shows Health-/Mana Potions Cooldown Timer"},
    {L"Show Skills CD", &ShowSkillsCooldown},
    {L"Show ItemSkills CD", &ShowItemSkillsCooldown},
    {L"Show Exp. Received", &ShowExperienceReceived},
    {L"Time To Level Up", &ShowTimeToLevelUp},
    {L"Exp./Min.", &ShowExpPerMin},
    {L"Use 2 InfoBoxes", &Use2InfoBoxes, nullptr, Also::SwitchBox2Sliders},
};

const CheckRow kMiscRows[] = {
    {L"Legendary Items SFX", &DroppedLegendarySfxNotification,
     L"A unique sound is been played when a Legendary quality item drops."},
    {L"Double Rare Affix Items SFX", &DroppedDoubleRareSfxNotification,
     L"A unique sound is played when an item with 2 Rare affixes drops."},
    {L"Hide All HealthBars", &HideHealthBars, L"This hides ALL health bars"},
    {L"Nemesis Alert", &NemesisAlert, L"Instant alert notification message if a nemesis spawns."},
    {L"Killed Heroes+ CSV List", &SaveCSV,
     L"saves a .csv textfile for killed Heroes and Bosses(with date, name of the boss, region where you killed them)"},
    {L"GameLog Saving", &SaveGameLog, L"Available only for custom mods. The file is saved at:\n", Also::Nothing,
     When::Always, false, Tip::NamesLogFolder},
    {L"CombatLog in Console", &CombatLogConsole, L"Available only for custom mods"},
    {L"Show Inactive Item Skills", &ShowInactiveItemSkills, L"Inactive Item-Skills are marked with (!) in the Infobox"},
    {L"Show Inactive Devotion Skills", &ShowInactiveDevotionSkills,
     L"Inactive Devotion-Skills are marked with (!) in the Infobox"},
};

const CheckRow kMonsterRows[] = {
    {L"Show Monster Health Bars", &ShowMonsterValues, L"depending on their Classification (drop-down box)"},
    {L"Show Hero+ Debuff Icons", &HeroDebuffIcons, L" -> works only if Health Bars are enabled!"},
    {L"Debuff Icons as Text", &HeroDebuffIconsInTextform, L"Shows Debuff Names in InfoBox"},
    {L"Alternate Mode", &DisplayMonsterAlternateMode, L"Only Attacked Monster are shown"},
    {L"Hide Names", &MonsterHealthHideNames, L"Hides Monster Names"},
    {L"Hide Health Values", &MonsterHealthHideValues},
    {L"Hide Health (%)", &MonsterHealthValuesHidePercent},
    {L"Use 3 colors for health bar", &MonsterHealthColorTrafficLights, nullptr, Also::Nothing,
     When::SeveralHealthColours},
    {L"Use only 1 Text Line", &MonsterHealthValuesOneRow, L"... instead of 2 Lines"},
    {L"Hide Player Pets", &HidePets},
    {L"Hide MP Pets", &MPHidePets},
    {L"Always show Hero+ Monster", &AlwaysShowHeroPlusMonster,
     L"Shows Hero+ Monster Types\n even if \"Show Monster Health Bars\" is disabled", Also::UncheckArcane},
    {L"Always show Arcane Monster", &AlwaysShowArcaneMonster,
     L"Shows only Arcane Type Monster\n even if \"Show Monster Health Bars\" is disabled!", Also::UncheckHeroPlus},
    {L"Always show Hero/Boss Names", &AlwaysShowBossName,
     L"Shows Hero/Boss names\n even if \"Show Monster Health Bars\" is disabled!"},
};

const CheckRow kPlayerRows[] = {
    {L"Show Player Values", &ShowPlayerValues},
    {L"Show MultiPlayer Values", &ShowMultiPlayerValues},
    {L"Hide Name", &HealthHideNames},
    {L"Hide Health Values", &HealthHideValues},
    {L"Hide Health (%)", &HealthValuesHidePercent},
    {L"Use 3 colors for health bar", &HealthColorTrafficLights, nullptr, Also::Nothing, When::SeveralHealthColours},
    {L"Use only 1 Text Line", &HealthValuesOneRow},
};

const CheckRow kAffixRows[] = {
    {L"Affixes must be on ONE item!", &AffixNotificationAND},
};

const CheckRow kTeleportRows[] = {
    {L"Auto next", &TPAutoAdvance, L"Activates next TP location in list after you teleported.", Also::Flip},
};

const CheckRow kMiscIIRows[] = {
    {L"Auto Spawn Pets", &AutoSpawnPets},
    {L"MaxLevel200", &MaxLevel200},
    {L"MaxLevel200 EasyMode", &MaxLevel200EasyMode, nullptr, Also::ApplyGameBalance},
    {L"Keep Illusions", &KeepIllusions},
    {L"Dummy 5", nullptr},
};

const CheckRow kDpsRows[] = {
    {L"Dealt DPS List", &ShowDetailedDPS},
    {L"Collapse List", &CollapseDealtDpsList, nullptr, Also::Nothing, When::Always, true},
    {L"Pets DPS List", &ShowDetailedDPSPets},
    {L"Collapse List", &CollapsePetsDpsList, nullptr, Also::Nothing, When::Always, true},
    {L"Incoming DPS List", &ShowDetailedIncomingDamage},
    {L"Collapse List", &CollapseIncomingDpsList, nullptr, Also::Nothing, When::Always, true},
};

const CheckRow kItemMarkingRows[] = {
    {L"'*' New Transmog available", &NewIllusionMarker},
    {L"'!' Item is craftable", &BPItems_Marker},
    {L"'[MI+]' MI with 1 Rare Affix", &MIPlus_Marker},
    {L"'[MI++]' MI with 2 Rare Affixes", &MIPlusPlus_Marker},
    {L"'[DR]' Double Rare Item", &DoubleRare_Marker},
    {L"Extended Item Info", &ExtendedItemInfo, L"Shows Item Texture, Seed and Sell Value"},
    {L"Show BP Ingredients as Icons", &ShowIngredientsAsImage},
};

const CheckRow kGfxRows[] = {
    {L"Disable Fog", &DisableFog, nullptr, Also::ApplyFog},
};

// Where each group lies on the unscaled 960 x 768 form: four columns, groups chained down each.
struct Place {
    int x;
    int y;
    int width;
    int height;
};
constexpr int kExitHeight = 20;
constexpr Place kAutoPickupPlace{10, kExitHeight + 20, 220, 100};
constexpr Place kInfoBoxPlace{10, kAutoPickupPlace.height + kExitHeight + 30, 220, 380};
constexpr Place kMiscPlace{10, kAutoPickupPlace.height + kInfoBoxPlace.height + kExitHeight + 40, 220, 200};
constexpr Place kAffixPlace{240, 80, 240, 96};
constexpr Place kMonsterPlace{240, kAutoPickupPlace.height + kExitHeight + 60, 240, 340};
constexpr Place kPlayerPlace{240, kMonsterPlace.y + kMonsterPlace.height + 10, 240, 160};
constexpr Place kStatusPlace{720, 4, 230, 76};
constexpr Place kTeleportPlace{490, 84, 220, 96};
constexpr Place kDpsPlace{490, 214, 220, 176};
constexpr Place kItemMarkingPlace{490, 400, 220, 160};
constexpr Place kGfxPlace{720, 84, 230, 50};
constexpr Place kTimeOfDayPlace{720, 144, 230, 96};
constexpr Place kTimeScalePlace{720, 250, 230, 86};
constexpr Place kMiscIIPlace{720, 346, 230, 120};
static_assert(kInfoBoxPlace.y == 150 && kMiscPlace.y == 540 && kMonsterPlace.y == 180 && kPlayerPlace.y == 530);

// Check rows inside a group: 20 apart, the first 20 below its top.
constexpr int kRowStep = 20;
constexpr int kRowHeight = 18;

std::wstring FixedText(double value, int decimals) {
    char digits[32];
    const auto result = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, decimals);
    return std::wstring(digits, result.ec == std::errc() ? result.ptr : digits);
}

std::wstring TimeOfDayText(int hour) { return L" Time Of Day (" + std::to_wstring(hour) + L" o'clock)"; }
std::wstring GameSpeedText(float speed) { return L"Game Speed: " + FixedText(speed, 2); }

constexpr wchar_t kCycleOn[] = L"Day/Night Cycle enabled!";
constexpr wchar_t kCycleOnAfterChange[] = L"Day/Night Cycle enabled! ";
constexpr wchar_t kCycleOff[] = L"Day/Night Cycle disabled!";
constexpr float kCycleHour = 9.0f;  // the game's hour when the player lets the day/night cycle run again

// Writes one global's key. The profile writer rewrites the whole file, so a file it would not keep whole is left
// alone; a key that could not be written is reported, and the player told on the game's console.
void Save(const void* global) {
    const SettingKey* key = FindSettingKey(global);
    if (key == nullptr) return;
    if (CheckSettingsFile(SettingsFilePath).text != SettingsFileText::Kept) {
        ReportToDebugOutput("%s is not left to the profile writer, which would cut it: [%s] %s is not written",
                            SettingsFilePath, key->section, key->key);
    } else if (!WriteSetting(SettingsFilePath, *key)) {
        ReportToDebugOutput("%s could not be written: [%s] %s (error %lu)", SettingsFilePath, key->section,
                            key->key, GetLastError());
    } else {
        return;
    }
    RequestSettingNotWrittenNotice(*key);
}

bool ContentModActive() {
    return Relaxed(DravenmoorActive) || Relaxed(DomActive) || Relaxed(PathOfAshvaleActive);
}

// What the window shows of the session lists, copied when it opens: the lists' lock is never held across its loop.
struct SessionChoices {
    std::vector<AffixChoice> prefixes;
    std::vector<AffixChoice> suffixes;
    std::vector<std::wstring> monsterClasses;  // as the classification list shows them
    std::wstring gameLogFolder;
};

SessionChoices CopySessionChoices() {
    SessionChoices out;
    std::string logFolder;
    {
        SessionListsReader lists;
        out.prefixes = lists->prefixChoices;
        out.suffixes = lists->suffixChoices;
        out.monsterClasses = lists->monsterClassNames;
        logFolder = lists->gameLogFolder;
    }
    // Common, Champion and Hero count with everything above them; Boss stands alone.
    for (size_t i = 0; i < out.monsterClasses.size() && i < 3; ++i) out.monsterClasses[i] += L" +";
    ToWideString(out.gameLogFolder, logFolder);
    return out;
}

std::vector<std::wstring> DisplayNames(const std::vector<AffixChoice>& choices) {
    std::vector<std::wstring> names;
    names.reserve(choices.size());
    for (const AffixChoice& choice : choices) names.push_back(choice.displayName);
    return names;
}

// What the window asked the game's main thread for when it opened, and whether it has come.
struct Answers {
    std::uint32_t stateTicket = 0;
    std::uint32_t listTicket = 0;
    bool state = false;
    bool list = false;
};

class ConfiguratorWindow {
public:
    ConfiguratorWindow(float scale, const GameState& game, const Answers& answers, const ui::FormStyle& style)
        : scale_(scale), game_(game), answers_(answers), session_(CopySessionChoices()), form_(style) {}

    bool created() const { return form_.created(); }
    void build();
    void run() { form_.run(); }

private:
    int S(int v) const { return static_cast<int>(static_cast<float>(v) * scale_); }
    ui::Rect R(int x, int y, int width, int height) const { return {S(x), S(y), S(width), S(height)}; }
    ui::Rect RowAt(const Place& group, int row, int indent = 0) const {
        return R(group.x + 15 + indent, group.y + 20 + kRowStep * row, group.width - 30 - indent, kRowHeight);
    }

    ui::Group& frame(const Place& at, const wchar_t* caption) {
        return form_.group(R(at.x, at.y, at.width, at.height), caption);
    }
    void checkRows(const Place& group, std::span<const CheckRow> rows, int firstRow = 0);
    ui::CheckBox& checkRow(ui::Rect at, const CheckRow& row);
    void toggled(const CheckRow& row, bool checked);
    void exclusive(RelaxedAtomic<bool>& mine, bool checked, RelaxedAtomic<bool>& other, ui::CheckBox* otherBox);

    // An X slider has its box's alignment and widest line; a Y slider neither.
    void infoBoxSlider(int row, const wchar_t* name, RelaxedAtomic<int>& position, int maximum,
                       RelaxedAtomic<bool>* alignRight, const RelaxedAtomic<std::uint32_t>* widestLine,
                       ui::Slider*& made);
    void monsterClassification();
    void affixChoice(int row, const wchar_t* name, const std::vector<AffixChoice>& choices,
                     RelaxedAtomic<int>& index, AffixChoice SessionLists::*searchTerm);
    void teleportPanel();
    void showTeleportPlaces();
    void showGameState();
    bool lookForAnswers();
    void showStatus();
    void timeOfDay();
    void gameSpeed();
    void dpsList();

    float scale_;
    GameState game_;
    Answers answers_;
    SessionChoices session_;
    ui::Form form_;
    ui::CheckBox* heroPlusBox_ = nullptr;
    ui::CheckBox* arcaneBox_ = nullptr;
    ui::Slider* box1X_ = nullptr;
    ui::Slider* box1Y_ = nullptr;
    ui::Slider* box2X_ = nullptr;
    ui::Slider* box2Y_ = nullptr;
    ui::Label* status_ = nullptr;
    ui::Group* timeOfDayGroup_ = nullptr;
    ui::Label* timeOfDayLabel_ = nullptr;
    ui::Label* gameSpeedLabel_ = nullptr;
    ui::Slider* gameSpeedSlider_ = nullptr;
    ui::Group* timeScaleGroup_ = nullptr;
    bool timeOfDayMoved_ = false;
    ui::Label* teleportLabel_ = nullptr;
    ui::ComboBox* teleportPlaces_ = nullptr;
    ui::Button* teleportTo_ = nullptr;
    ui::Button* savePosition_ = nullptr;
};

ui::CheckBox& ConfiguratorWindow::checkRow(ui::Rect at, const CheckRow& row) {
    const bool initial = row.value != nullptr && *row.value;
    std::function<void(bool)> onToggle;
    if (row.value != nullptr) onToggle = [this, &row](bool checked) { toggled(row, checked); };
    ui::CheckBox& box = form_.checkBox(at, row.label, initial, std::move(onToggle));
    if (row.tooltip != nullptr) {
        std::wstring tip = row.tooltip;
        if (row.tip == Tip::NamesLogFolder) tip += session_.gameLogFolder + L"log.html (log.xml)";
        form_.tooltip(box, tip);
    }
    if (row.when == When::ContentModActive) box.enable(ContentModActive());
    if (row.when == When::SeveralHealthColours) box.enable(!HealthValuesUseSingleColor);
    if (row.also == Also::UncheckArcane) heroPlusBox_ = &box;
    if (row.also == Also::UncheckHeroPlus) arcaneBox_ = &box;
    return box;
}

void ConfiguratorWindow::checkRows(const Place& group, std::span<const CheckRow> rows, int firstRow) {
    for (const CheckRow& row : rows) checkRow(RowAt(group, firstRow++, row.indented ? 20 : 0), row);
}

void ConfiguratorWindow::exclusive(RelaxedAtomic<bool>& mine, bool checked, RelaxedAtomic<bool>& other,
                                   ui::CheckBox* otherBox) {
    mine = checked;
    if (checked) {
        other = false;
        if (otherBox != nullptr && otherBox->checked()) otherBox->setChecked(false);
        Save(&other);
    }
    Save(&mine);
}

void ConfiguratorWindow::toggled(const CheckRow& row, bool checked) {
    switch (row.also) {
        case Also::UncheckArcane:
            exclusive(*row.value, checked, AlwaysShowArcaneMonster, arcaneBox_);
            return;
        case Also::UncheckHeroPlus:
            exclusive(*row.value, checked, AlwaysShowHeroPlusMonster, heroPlusBox_);
            return;
        case Also::Flip:
            *row.value = !*row.value;
            Save(row.value);
            return;
        default:
            break;
    }
    *row.value = checked;
    Save(row.value);
    switch (row.also) {
        case Also::SwitchBox2Sliders:
            if (box2X_ != nullptr) box2X_->enable(checked);
            if (box2Y_ != nullptr) box2Y_->enable(checked);
            break;
        case Also::ApplyFog: RequestFog(!DisableFog); break;
        case Also::ApplyGameBalance: RequestGameBalanceLevel(); break;
        default: break;
    }
}

// A row of the info-box group: the value's text, then the slider. A box aligned right grows to the left of its
// position, so it is never placed nearer the left edge than its widest line.
void ConfiguratorWindow::infoBoxSlider(int row, const wchar_t* name, RelaxedAtomic<int>& position, int maximum,
                                       RelaxedAtomic<bool>* alignRight,
                                       const RelaxedAtomic<std::uint32_t>* widestLine, ui::Slider*& made) {
    const ui::Rect at = RowAt(kInfoBoxPlace, row);
    const int labelWidth = S(100);
    ui::Label& text = form_.label({at.x, at.y, labelWidth, at.height}, name + std::to_wstring(position));
    made = &form_.slider({at.x + labelWidth, at.y, at.width - labelWidth, at.height}, maximum, position,
                         [&position, alignRight, widestLine, &text, name](int p) {
                             position = p;
                             if (alignRight != nullptr && *alignRight && widestLine != nullptr &&
                                 static_cast<std::int64_t>(p) < widestLine->load())
                                 position = static_cast<int>(widestLine->load());
                             if (alignRight != nullptr) Save(alignRight);
                             Save(&position);
                             text.setText(name + std::to_wstring(position));
                         });
}

// The monster classes whose health bars show: an index the list does not have is shown as no choice.
void ConfiguratorWindow::monsterClassification() {
    const Place& g = kMonsterPlace;
    form_.comboBox(R(g.x + 10, g.y + 20, g.width - 20, 24), session_.monsterClasses, MonsterClassificationFilter,
                   [](int i) {
                       MonsterClassificationFilter = i;
                       Save(&MonsterClassificationFilter);
                   });
}

// A prefix or suffix to announce: its list, and the search term the drop notices compare, changed under the
// session lists' lock. A saved index beyond the list starts at the first choice.
void ConfiguratorWindow::affixChoice(int row, const wchar_t* name, const std::vector<AffixChoice>& choices,
                                     RelaxedAtomic<int>& index, AffixChoice SessionLists::*searchTerm) {
    if (index >= static_cast<int>(choices.size())) index = 0;
    const ui::Rect at = RowAt(kAffixPlace, 0);
    const int y = S(kAffixPlace.y + 20 + 2 + 24 * row);
    const int labelWidth = S(45);
    form_.label({at.x, y + S(3), labelWidth, at.height}, name);
    form_.comboBox({at.x + labelWidth, y, at.width - labelWidth, S(22)}, DisplayNames(choices), index,
                   [&choices, &index, searchTerm](int i) {
                       index = i;
                       {
                           SessionListsWriter lists;
                           (*lists).*searchTerm = choices[static_cast<size_t>(i)];
                       }
                       Save(&index);
                   });
}

// The places of the teleport list: label, list, "Teleport to" and "Save Pos." in three rows (a quarter and twice
// three eighths of the panel), the list and the buttons leaving a twentieth of the width at each side. The places
// are those read last; the window's own reading of the file, and the game's permission, fill it in as they come.
void ConfiguratorWindow::teleportPanel() {
    const ui::Rect at = R(kTeleportPlace.x, kTeleportPlace.y, kTeleportPlace.width, kTeleportPlace.height);
    const int labelHeight = at.height / 4;
    const int rowHeight = (at.height - labelHeight) / 2;
    const int margin = at.width / 20;
    const int buttonWidth = at.width * 2 / 5;
    teleportLabel_ = &form_.label({at.x, at.y, at.width, labelHeight}, L"Teleport List");
    const int comboHeight = S(22);
    teleportPlaces_ = &form_.comboBox({at.x + margin, at.y + labelHeight + (rowHeight - comboHeight) / 2,
                                       at.width - 2 * margin, comboHeight},
                                      {}, -1, [](int i) { TeleportIndex.store(i, std::memory_order_relaxed); });
    const int buttonsY = at.y + labelHeight + rowHeight;
    const int buttonHeight = rowHeight - 4;
    teleportTo_ = &form_.button({at.x + margin, buttonsY, buttonWidth, buttonHeight}, L"Teleport to", [this] {
        // The per-frame driver jumps at its next frame; an emptied list asks for nothing.
        if (RequestTeleportTo(teleportPlaces_->selection())) form_.close();
    });
    const int saveX = at.x + at.width - margin - buttonWidth;
    savePosition_ = &form_.button({saveX, buttonsY, buttonWidth, buttonHeight}, L"Save Pos.", [this] {
        RequestSaveCurrentPosition();
        form_.close();
    });
    form_.tooltip(*teleportTo_, L"Teleports you to the current selected location in the TP list");
    form_.tooltip(*savePosition_, L"This stores your current position at the end of the TP list.");
    showTeleportPlaces();
}

void ConfiguratorWindow::showTeleportPlaces() {
    std::vector<std::wstring> names;
    {
        TeleportListGuard guard;
        for (const TeleportLocation& place : TeleportList) names.push_back(place.displayName);
    }
    const int count = static_cast<int>(names.size());
    // A choice beyond the list is the first place, once the list is the file's as it is now.
    if (answers_.list && TeleportIndex.load(std::memory_order_relaxed) >= count)
        TeleportIndex.store(0, std::memory_order_relaxed);
    teleportPlaces_->setItems(names, TeleportIndex.load(std::memory_order_relaxed));
    const bool allowed = answers_.state && game_.teleportAllowed;
    teleportLabel_->enable(allowed);
    teleportPlaces_->enable(allowed);
    teleportTo_->enable(allowed && count > 0);
    savePosition_->enable(allowed);
}

// What the game's answer sets: the canvas's size, whether the game is single player, the ambiance hour, and the
// permission to teleport.
void ConfiguratorWindow::showGameState() {
    // The position after the range: one beyond the range that the window opened with was held at its end.
    const struct {
        ui::Slider* slider;
        int maximum;
        int position;
    } boxes[] = {{box1X_, game_.screenWidth, InfoBoxPosX},
                 {box2X_, game_.screenWidth, InfoBox2PosX},
                 {box1Y_, game_.screenHeight, InfoBoxPosY},
                 {box2Y_, game_.screenHeight, InfoBox2PosY}};
    for (const auto& box : boxes) {
        box.slider->setMaximum(box.maximum);
        box.slider->setValue(box.position);
    }
    timeScaleGroup_->setText(game_.singlePlayer ? L" Time Scale " : L" Time Scale (only in SP)");
    gameSpeedSlider_->enable(game_.singlePlayer);
    if (TimeOfDay == 0 && !timeOfDayMoved_)
        timeOfDayLabel_->setText(TimeOfDayText(static_cast<int>(game_.ambianceHour)));
    showTeleportPlaces();
}

// Until the game's main thread has answered, the window says what waits for it.
void ConfiguratorWindow::showStatus() {
    const wchar_t* text = L"";
    if (!answers_.state)
        text = L"Waiting for the game to answer: the teleport list and the time scale are off until it does.";
    else if (!answers_.list)
        text = L"Reading the teleport list...";
    status_->setText(text);
}

// The timer's look for the answers that had not come when the window opened; false once all have.
bool ConfiguratorWindow::lookForAnswers() {
    if (!answers_.state && GameStateAnswered(answers_.stateTicket, game_)) {
        answers_.state = true;
        showGameState();
    }
    if (!answers_.list && TeleportListLoaded(answers_.listTicket)) {
        answers_.list = true;
        showTeleportPlaces();
    }
    showStatus();
    return !answers_.state || !answers_.list;
}

void ConfiguratorWindow::timeOfDay() {
    const int hour = static_cast<int>(TimeOfDay);
    timeOfDayGroup_ = &frame(kTimeOfDayPlace, hour == 0 ? kCycleOn : kCycleOff);
    const Place& g = kTimeOfDayPlace;
    const int shownHour = hour == 0 ? static_cast<int>(game_.ambianceHour) : hour;
    timeOfDayLabel_ = &form_.label(R(g.x + 10, g.y + 20, g.width - 20, kRowHeight), TimeOfDayText(shownHour));
    form_.slider(R(g.x + 10, g.y + 42, g.width - 20, 30), 24, hour, [this](int p) {
        // The setting keeps the player's choice (0: the cycle runs); only the game is given the hour to start from.
        timeOfDayMoved_ = true;
        TimeOfDay = static_cast<float>(p);
        timeOfDayGroup_->setText(p != 0 ? kCycleOff : kCycleOnAfterChange);
        timeOfDayLabel_->setText(TimeOfDayText(p != 0 ? p : static_cast<int>(kCycleHour)));
        RequestAmbianceTime(p != 0 ? static_cast<float>(p) : kCycleHour, p == 0);
        Save(&TimeOfDay);
    });
}

void ConfiguratorWindow::gameSpeed() {
    const Place& g = kTimeScalePlace;
    timeScaleGroup_ = &frame(g, game_.singlePlayer ? L" Time Scale " : L" Time Scale (only in SP)");
    gameSpeedSlider_ = &form_.slider(R(g.x + 10, g.y + 20, g.width - 20, 30), kGameSpeedSliderMax,
                                     GameSpeedSliderPosition(GameSpeed), [this](int p) {
                                         const int snapped = SnapGameSpeedPosition(p);
                                         if (snapped != p) gameSpeedSlider_->setValue(snapped);
                                         GameSpeed = GameSpeedAt(snapped);
                                         gameSpeedLabel_->setText(GameSpeedText(GameSpeed));
                                         RequestTimeScale(GameSpeed);
                                         Save(&GameSpeed);
                                     });
    gameSpeedLabel_ = &form_.label(R(g.x + 10, g.y + 54, g.width - 20, kRowHeight), GameSpeedText(GameSpeed));
    form_.tooltip(*gameSpeedSlider_, L"Game speed multiplier (only for SinglePlayer mode)");
    gameSpeedSlider_->enable(game_.singlePlayer);
}

void ConfiguratorWindow::dpsList() {
    const Place& g = kDpsPlace;
    frame(g, L" DPS List ");
    form_.button(R(g.x + 15, g.y + 20, 100, 22), L"Reset DPS", [] { SetRelaxed(ResetDamageStatsFlag, true); });
    const Place below{g.x, g.y + 30, g.width, g.height - 30};
    checkRows(below, kDpsRows);
}

void ConfiguratorWindow::build() {
    // Centred over the form, as wide as the space between the first and the third column.
    form_.label(R(240, 0, kDesignWidth - 480, 80), L"Kelvane", {.centered = true, .fontHeight = S(kTitleFontHeight)});
    form_.button(R(10, 10, 100, kExitHeight), L"Exit", [this] { form_.close(); });
    status_ = &form_.label(R(kStatusPlace.x, kStatusPlace.y, kStatusPlace.width, kStatusPlace.height), L"");

    frame(kAutoPickupPlace, L" AutoPickup Stuff ");
    checkRows(kAutoPickupPlace, kAutoPickupRows);

    frame(kInfoBoxPlace, L" InfoBox Stuff ");
    checkRows(kInfoBoxPlace, kInfoBoxRows);
    constexpr int kFirstSliderRow = static_cast<int>(std::size(kInfoBoxRows));
    infoBoxSlider(kFirstSliderRow, L"InfoBox1 x: ", InfoBoxPosX, game_.screenWidth, &InfoBoxAlignRight,
                  &InfoBoxWidestLine, box1X_);
    infoBoxSlider(kFirstSliderRow + 1, L"InfoBox1 y: ", InfoBoxPosY, game_.screenHeight, nullptr, nullptr, box1Y_);
    infoBoxSlider(kFirstSliderRow + 2, L"InfoBox2 x: ", InfoBox2PosX, game_.screenWidth, &InfoBox2AlignRight,
                  &InfoBox2WidestLine, box2X_);
    infoBoxSlider(kFirstSliderRow + 3, L"InfoBox2 y: ", InfoBox2PosY, game_.screenHeight, nullptr, nullptr, box2Y_);
    box2X_->enable(Use2InfoBoxes);
    box2Y_->enable(Use2InfoBoxes);

    frame(kMiscPlace, L" Misc Stuff ");
    checkRows(kMiscPlace, kMiscRows);

    frame(kAffixPlace, L" Dropped Item Affix Notification ");
    checkRows(kAffixPlace, kAffixRows);
    affixChoice(1, L"Prefix", session_.prefixes, SearchPrefixIndex, &SessionLists::searchPrefix);
    affixChoice(2, L"Suffix", session_.suffixes, SearchSuffixIndex, &SessionLists::searchSuffix);

    frame(kMonsterPlace, L" Monster Stuff ");
    monsterClassification();
    checkRows(kMonsterPlace, kMonsterRows, 2);

    frame(kPlayerPlace, L" Player Stuff ");
    checkRows(kPlayerPlace, kPlayerRows);

    teleportPanel();
    checkRow(R(kTeleportPlace.x + 10, kTeleportPlace.y + kTeleportPlace.height + 4, kTeleportPlace.width - 20,
               kRowHeight),
             kTeleportRows[0]);

    dpsList();

    frame(kItemMarkingPlace, L" Show Item Markings");
    checkRows(kItemMarkingPlace, kItemMarkingRows);

    frame(kGfxPlace, L" GFX Engine ");
    checkRows(kGfxPlace, kGfxRows);

    timeOfDay();
    gameSpeed();

    if (EnableMiscellaneousCB) {
        frame(kMiscIIPlace, L" Misc Stuff II ");
        checkRows(kMiscIIPlace, kMiscIIRows);
    }

    showStatus();
    if (!answers_.state || !answers_.list) form_.every(kAnswerLookMs, [this] { return lookForAnswers(); });
}

std::wstring GameExecutablePath() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0) return {};
        if (n < path.size()) {
            path.resize(n);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

void RunWindow() {
    // The game's state, and the list read anew, come from the game's next frames.
    Answers answers{AskGameState(), RequestTeleportListLoad()};
    GameState game;
    for (const ULONGLONG asked = GetTickCount64();;) {
        answers.state = answers.state || GameStateAnswered(answers.stateTicket, game);
        answers.list = answers.list || TeleportListLoaded(answers.listTicket);
        if ((answers.state && answers.list) || GetTickCount64() - asked >= kAnswerWaitMs) break;
        Sleep(kAnswerPollMs);
    }
    const float scale =
        ConfiguratorScale(ReadIniFloat(SettingsFilePath, "Configurator", "ScaleFactor", 1.0f), game.screenHeight);

    ui::FormStyle style;
    style.caption = kConfiguratorCaption;
    style.clientWidth = static_cast<int>(kDesignWidth * scale);
    style.clientHeight = static_cast<int>(kDesignHeight * scale);
    style.x = ui::CenteredOrigin(GetSystemMetrics(SM_CXSCREEN), style.clientWidth);
    style.y = ui::CenteredOrigin(GetSystemMetrics(SM_CYSCREEN), style.clientHeight);
    style.fontHeight = static_cast<int>(kFontHeight * scale);
    style.iconFrom = GameExecutablePath();
    const char* why = nullptr;
    if (ui::ReadBitmapFile(kConfiguratorBackground, style.background, why) == ui::PictureRead::Refused)
        ReportToDebugOutput("%ls: %s; the settings window has its plain background", kConfiguratorBackground, why);

    ConfiguratorWindow window(scale, game, answers, style);
    style.background = {};  // the form holds the picture stretched to its size
    if (!window.created()) return;
    window.build();
    window.run();
}

}  // namespace

float ConfiguratorScale(float configured, int canvasHeight) noexcept {
    float s = std::isfinite(configured) ? configured : 1.0f;
    if (s == 1.0f && canvasHeight > 1080) s = static_cast<float>(canvasHeight) / 1080.0f;
    return std::clamp(s, 1.0f, 3.0f);
}

int GameSpeedSliderPosition(float speed) noexcept {
    if (!std::isfinite(speed)) return 50;
    const float position = std::round(speed * 100.0f - 50.0f);
    return static_cast<int>(std::clamp(position, 0.0f, static_cast<float>(kGameSpeedSliderMax)));
}

int SnapGameSpeedPosition(int position) noexcept { return position >= 49 && position <= 51 ? 50 : position; }

float GameSpeedAt(int position) noexcept { return static_cast<float>(position + 50) * 0.01f; }

void RunConfiguratorWindow() noexcept {
    try {
        RunWindow();
    } catch (...) {
        // Out of memory while building it: the window is gone, the game goes on.
    }
}
