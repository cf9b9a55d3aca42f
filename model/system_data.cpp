// The project's system data ("data\System.dat"): layout, defaults and normalisation.
#include "model/system_data.h"

#include "foundation/message_box.h"
#include "foundation/project_paths.h"
#include "model/database_global.h"
#include "model/list_file.h"
#include "model/system_vocab.h"
#include <cstring>

namespace {

// Words the game player shows, by index.
const char* const kDefaultTerms[kTermCount] = {
    "ワールド", "ステージ", "スコア", "ハイスコア", "トータルスコア",
    "スコア", "残り時間", "クリア時間", "残りHP", "残りSP",
    "ステージに挑む", "やっぱりやめる", "セーブする", "やっぱりやめる",
    "オートセーブＯＮ", "オートセーブＯＦＦ", "保存先が不明です！一度は「セーブ」して下さい！",
    "タイトルへ戻る", "やっぱりやめる", "しゅうりょう", "つづける", "リトライ", "マップへ戻る",
    "次のリプレイへ", "前のリプレイへ", "リプレイの選択へ", "リトライ", "マップへ戻る",
    "Vキーでジャンルの切り替え", "スペースキーでタイトルへ戻る", "スペースキーで終了",
    "F3キーでランキングへ登録", "Cキー：ソートの切り替え", "Vキー：エクスプローラーで開く",
    "Aキー：ファイル情報の更新", "更新日時順↓（推奨）", "更新日時順↑", "ファイル名順↓",
    "ファイル名順↑"};

const char* const kDefaultTitleMenu[kTitleMenuCount] = {
    "はじめから", "つづきから", "チャレンジ", "フリー", "リプレイ", "オプション", "しゅうりょう"};
const char* const kDefaultMapMenu[kMapMenuCount] = {"セーブ", "オートセーブ", "もどる", "タイトルへ"};
// Upgrade inserts missing entries by position, so this order must agree with its indices: gamepad
// at 1, replay saving at 6, replay order at 7 and the message seconds at 8 once its steps have
// run.
const char* const kDefaultOptionMenu[kOptionMenuCount] = {
    "カラー", "ゲームパッド", "BGM", "SE", "ランキング登録", "ランキング登録名",
    "リプレイ自動保存", "リプレイ再生順", "リプレイのメッセージ自動進行秒数", "もどる"};
const char* const kDefaultRankingKinds[kRankingKindCount] = {
    "手動登録（登録名入力）", "手動登録（登録名固定）", "自動登録（登録名入力）",
    "自動登録（登録名固定）"};
const char* const kDefaultReplaySaveKinds[kReplaySaveKindCount] = {
    "自動保存しない", "ステージクリア時のみ", "全て保存"};
const char* const kDefaultReplayOrderKinds[kReplayOrderKindCount] = {
    "ソート順", "ソート順＆ステージクリアのみ", "同じリプレイをリピート"};

struct IntKeyDefault {
  const char* key;
  int value;
};
// "System.ini" keys; "FreeStage" (index 8) is the one text key.
const IntKeyDefault kDefaultIniKeys[kIniKeyCount] = {
    {"Direct3D", 2}, {"WindowMode", 0}, {"Bpp", 0}, {"VSync", 2}, {"D3D_FontCache", 0},
    {"DD_FontCache", 1}, {"DD_VideoStretch", 0}, {"ShowFps", 1}, {"FreeStage", 0},
    {"English", 0}, {"Midi_DirectMusic", 1}};
// SetDefault turns this entry into a text key through SetString, so the 0 in its table row is
// never used. Moving "FreeStage" in the table means changing this index too.
constexpr int kFreeStageKey = 8;

// Stored by SetDefault and by the 9.32 step of Upgrade, which also switches the display of the
// help off for those older files.
const char kDefaultOptionHelp[] =
    "「手動登録」によるランキング登録はステージクリア時にF3キーを押しましょう。\r\n"
    "\r\n"
    "リプレイは自動保存の設定に関係なくF1・F2キーでも手動保存できます。\r\n"
    "F1キー:現在プレイ中のステージにおける今回のプレイを保存\r\n"
    "F2キー:現在プレイ中のステージにおける1つ前のプレイを保存\r\n"
    "\r\n"
    "「リプレイ再生順」の「ソート順＆ステージクリアのみ」では、ファイル名の最後が\r\n"
    "「_CLEAR_」となっているリプレイのみが再生対象となります。";

// First file versions of compatibility switches 1 to 50.
const int kCompatVersion[kCompatSwitchCount] = {
    214, 261, 525, 555, 637, 669, 677, 695, 697, 721, 728, 733, 744, 749, 752, 763, 763,
    768, 773, 781, 782, 783, 793, 805, 808, 818, 818, 819, 822, 827, 831, 833, 837, 839,
    841, 845, 845, 845, 845, 861, 875, 894, 895, 896, 897, 904, 912, 913, 981, 986};

// Replaces the whole menu; each entry starts enabled, unlike some of the options Upgrade adds to
// older files.
void FillCmds(cVector<cCmd>& v, const char* const* texts, int n) {
  v.clear();
  for (int i = 0; i < n; ++i) v.push_back(cCmd(1, texts[i]));
}

void FillTexts(cVector<std::string>& v, const char* const* texts, int n) {
  v.assign(texts, texts + n);
}

// Grows a list that a damaged file left short; never shrinks one.
template <class T>
void KeepAtLeast(cVector<T>& v, int n) {
  if (static_cast<int>(v.size()) < n) v.resize(n);
}


// ---- Lists of plain values ---------------------------------------------------------------
// An int32 count, then count elements. On reading, a count of 0 keeps the list as it was
// (texts: empties it); a negative count, or a positive one that the rest of the file cannot
// hold, fails the load before anything is allocated for it.

template <class T>
bool LoadValueList(cVector<T>& v, cDataFile* fp) {
  int32_t count = 0;
  if (!fp->ReadCount(&count)) return false;
  if (count == 0) return true;
  // The count is widened to 64 bits for this check, which must come before the assign: a corrupt
  // count would otherwise ask for a huge block of memory.
  if (!fp->CanHold(static_cast<uint64_t>(count), sizeof(T))) {
    fp->Fail();
    return false;
  }
  v.assign(count, T());
  // The elements are read as raw memory in one block, so T must be a plain type whose layout in
  // memory is its layout in the file. It would not work for std::string or for records.
  return fp->Read(v.data(), sizeof(T) * count);
}

template <class T>
bool SaveValueList(const cVector<T>& v, cDataFile* fp) {
  // An empty list is written as its count alone. LoadValueList takes that 0 as "keep what is
  // there", so a record that already holds defaults gets those back, not an empty list.
  return fp->WriteInt32(static_cast<int32_t>(v.size())) &&
         (v.empty() || fp->Write(v.data(), sizeof(T) * v.size()));
}

bool LoadByteList(cVector<unsigned char>& v, cDataFile* fp) { return LoadValueList(v, fp); }
bool SaveByteList(const cVector<unsigned char>& v, cDataFile* fp) { return SaveValueList(v, fp); }
bool LoadIntList(cVector<int>& v, cDataFile* fp) { return LoadValueList(v, fp); }
bool SaveIntList(const cVector<int>& v, cDataFile* fp) { return SaveValueList(v, fp); }

// Texts in the record string encoding: uint32 length counting the closing 0, then the text
// and the 0 (nothing more for the empty text).
bool LoadStringList(cVector<std::string>& v, cDataFile* fp) {
  int32_t count = 0;
  if (!fp->ReadCount(&count)) return false;
  // The list is emptied before the test for 0, which is where texts differ from LoadValueList. A
  // count that cannot be read returns earlier and leaves the old texts in place.
  v.clear();
  if (count == 0) return true;
  // 4 bytes is the least a text can take: its length field with nothing after it.
  if (!fp->CanHold(static_cast<uint64_t>(count), 4)) {
    fp->Fail();
    return false;
  }
  v.resize(count);
  for (std::string& s : v) {
    uint32_t length = 0;
    if (!fp->ReadUInt32(&length)) return false;
    // Lengths 0 and 1 both mean the empty text and have no bytes after them. The entry is already
    // empty from the resize, so reading goes straight on to the next length.
    if (length <= 1) continue;
    if (!fp->CanHold(length, 1)) {
      fp->Fail();
      return false;
    }
    // The length counts the closing 0: "abc" is stored as 4, four bytes are read here, and the cut
    // below leaves three. Without that cut the 0 would stay inside the string and comparisons with
    // "abc" would fail.
    s.resize(length);
    if (!fp->Read(&s[0], length)) return false;
    s.resize(std::strlen(s.c_str()));  // up to the first 0 byte
  }
  return true;
}

// The list is not const because saving may shorten its texts. After a save, memory and file
// therefore hold the same strings.
bool SaveStringList(cVector<std::string>& v, cDataFile* fp) {
  if (!fp->WriteInt32(static_cast<int32_t>(v.size()))) return false;
  for (std::string& s : v) {
    // A text ends at its first 0 byte; the list keeps it so, as record strings do.
    s.resize(std::strlen(s.c_str()));
    // An empty text is written as length 1 with no bytes behind it, not even its 0. LoadStringList
    // relies on this when it skips reading for lengths up to 1.
    if (!fp->WriteUInt32(static_cast<uint32_t>(s.size() + 1))) return false;
    if (!s.empty() && !fp->Write(s.c_str(), s.size() + 1)) return false;
  }
  return !fp->Failed();
}

}  // namespace

// ---- cCmd --------------------------------------------------------------------------------

cCmd::cCmd() {
  RegisterFields(g_nDataVersion);
  SetDefault();
}

// Delegates to the default constructor so that the fields are registered and defaulted before the
// two values are set; SetDefault afterwards would overwrite them.
cCmd::cCmd(int enable, const char* text) : cCmd() {
  m_bEnable = enable;
  m_strText = text ? text : "";
}

// Both fields belong to each version of the layout, so the version is not looked at. The registry
// is reset first, so that a repeated call does not register the fields twice.
void cCmd::RegisterFields(int version) {
  ResetRegistry();
  RegisterInt(&m_bEnable, 1);
  RegisterString(&m_strText, 1);
}

void cCmd::SetDefault() {
  Clear();
  m_bEnable = 1;
}

// Turns a position among the enabled entries into an index of the full list. With enabled flags 1,
// 0, 1, 1 and n = 1, entry 0 is counted, entry 1 skipped, and 2 is returned. A negative n, or one
// not below the number of enabled entries, shows the error box and gives 0, which is also a valid
// index.
int cCmd::GetCmdNum(int n, const cVector<cCmd>& cmds) {
  int found = 0;
  for (int i = 0; i < static_cast<int>(cmds.size()); ++i) {
    if (!cmds[i].m_bEnable) continue;
    if (found == n) return i;
    ++found;
  }
  DebugErrorBox("cCmd::GetCmdNum 番号が不正です！");
  return 0;
}

// ---- cEdStatusItem -----------------------------------------------------------------------

cEdStatusItem::cEdStatusItem() {
  RegisterFields(g_nDataVersion);
  // Every integer starts at 0, so a fresh record never writes stray memory to a file.
  Clear();
}

// Later fields are registered only for the versions that store them. Registering one for an older
// file would take bytes that belong to what follows.
void cEdStatusItem::RegisterFields(int version) {
  ResetRegistry();
  RegisterInt(&m_bShow, 1);
  RegisterInt(&m_bSymbol, 1);
  RegisterString(&m_strText, 1);
  RegisterInt(&m_nDigits, 1);
  if (version >= 204) RegisterInt(&m_bShowValue, 1);
  if (version >= 587) {
    RegisterInt(&m_nColorLimit, 1);
    RegisterInt(&m_nColorLimitUnit, 1);
  }
}

// Only the value that is the same for all items is filled in here. The colour limit, also absent
// from older files, depends on the item's place in its list, so cEdSysData::Upgrade sets it.
bool cEdStatusItem::Load(cDataFile* fp) {
  if (!cSerialRecord::Load(fp)) return false;
  // Before 2.04 HP and SP always showed their number.
  if (g_nReadVersion < 204) m_bShowValue = 1;
  return true;
}

// ---- cEdIniKey ---------------------------------------------------------------------------

cEdIniKey::cEdIniKey() {
  RegisterFields(g_nDataVersion);
  Clear();
}

void cEdIniKey::RegisterFields(int version) {
  ResetRegistry();
  RegisterInt(&m_nKind, 1);
  RegisterString(&m_strKey, 1);
  RegisterInt(&m_nValue, 1);
  RegisterString(&m_strValue, 1);
}

// Kind 0 marks the number as the value in use. The text of an earlier SetString is left in
// m_strValue, so readers must look at m_nKind first.
void cEdIniKey::SetInt(const char* key, int value) {
  m_strKey = key ? key : "";
  m_nKind = 0;
  m_nValue = value;
}

// The counterpart of SetInt: kind 1 selects the text and leaves m_nValue as it was.
void cEdIniKey::SetString(const char* key, const char* text) {
  m_strKey = key ? key : "";
  m_nKind = 1;
  m_strValue = text ? text : "";
}

// ---- cEdFlagSet --------------------------------------------------------------------------

cEdFlagSet::cEdFlagSet() {
  RegisterFields(g_nDataVersion);
  SetDefault();
}

void cEdFlagSet::RegisterFields(int version) {
  ResetRegistry();
  RegisterInt(&m_nValue, 1);
}

// The flags are not a registered field, so they get their size here. Code that indexes by column
// relies on there being at least kColumns of them.
void cEdFlagSet::SetDefault() {
  Clear();
  m_vbFlags.assign(kColumns, 0);
}

// The flag list stands directly behind the registered field in the file, and Save writes it in the
// same place. A stored count of 0 leaves the flags as they were.
bool cEdFlagSet::Load(cDataFile* fp) {
  return cSerialRecord::Load(fp) && LoadByteList(m_vbFlags, fp);
}

bool cEdFlagSet::Save(cDataFile* fp) {
  return cSerialRecord::Save(fp) && SaveByteList(m_vbFlags, fp);
}

// ---- cEdSysData --------------------------------------------------------------------------

cEdSysData::cEdSysData() {
  RegisterFields(g_nDataVersion);
  SetDefault();
}

const char* cEdSysData::DefaultOptionHelp() { return kDefaultOptionHelp; }

// Switch numbers start at 1 and the table at 0: switch 3 reads entry 2, which is 525. An unknown
// number gives 0, and a test of the form v >= 0 would then pass for any file, so callers must keep
// to valid numbers.
int cEdSysData::CompatSwitchVersion(int no) {
  return no >= 1 && no <= kCompatSwitchCount ? kCompatVersion[no - 1] : 0;
}

// Compatibility switches 1 to 50, in number order.
int cEdSysData::* const cEdSysData::kCompatMembers[kCompatSwitchCount] = {
    &cEdSysData::m_bCompat212ScrollSpeed,    &cEdSysData::m_bCompat260GiantFlyPos,
    &cEdSysData::m_bCompat523FlowCond,       &cEdSysData::m_bCompat554Thunder,
    &cEdSysData::m_bCompat616BlockSummon,    &cEdSysData::m_bCompat668KeyCond,
    &cEdSysData::m_bCompat676BlockRide,      &cEdSysData::m_bCompat694NegSpeed,
    &cEdSysData::m_bCompat696PreStageFlow,   &cEdSysData::m_bCompat720WarpInput,
    &cEdSysData::m_bCompat722ChargeAngle,    &cEdSysData::m_bCompat732DistCond,
    &cEdSysData::m_bCompat734FlowRepeat,     &cEdSysData::m_bCompat747ComJump,
    &cEdSysData::m_bCompat751CodeExpr,       &cEdSysData::m_bCompat759DamageOrder,
    &cEdSysData::m_bCompat759NullShot,       &cEdSysData::m_bCompat759StraightRel,
    &cEdSysData::m_bCompat772StraightAxis,   &cEdSysData::m_bCompat780HeadBump,
    &cEdSysData::m_bCompat781ScrollWarp,     &cEdSysData::m_bCompat782StraightTarget,
    &cEdSysData::m_bCompat792Gravity,        &cEdSysData::m_bCompat804TurnNeg,
    &cEdSysData::m_bCompat807HeadBumpChara,  &cEdSysData::m_bCompat816BlockCharaPos,
    &cEdSysData::m_bCompat817OnBlock,        &cEdSysData::m_bCompat818InfLives,
    &cEdSysData::m_bCompat821WarpCoord,      &cEdSysData::m_bCompat825StockReset,
    &cEdSysData::m_bCompat829GiantFly,       &cEdSysData::m_bCompat832PictureFollow,
    &cEdSysData::m_bCompat836SummonFail,     &cEdSysData::m_bCompat837BlockCharaTouch,
    &cEdSysData::m_bCompat840MultiImpact,    &cEdSysData::m_bCompat844HeroJumpShort,
    &cEdSysData::m_bCompat844EnemyJump,      &cEdSysData::m_bCompat844HeroJumpHeight,
    &cEdSysData::m_bCompat844BlockCharaFall, &cEdSysData::m_bCompat860StatusCond3,
    &cEdSysData::m_bCompat873KeyHold,        &cEdSysData::m_bCompat890GiantWarp,
    &cEdSysData::m_bCompat890GiantXY,        &cEdSysData::m_bCompat890GiantWalkY,
    &cEdSysData::m_bCompat896WalkImpact,     &cEdSysData::m_bCompat903FlowPause,
    &cEdSysData::m_bCompat911Crush,          &cEdSysData::m_bCompat912TargetWarp,
    &cEdSysData::m_bCompat980FlowVarRet,     &cEdSysData::m_bCompat985BmpWidth};

// kCompatMembers and kCompatVersion are parallel tables: entry 2 of both describes switch 3,
// m_bCompat523FlowCond from version 525. A new switch needs an entry at the same position in each.
// The result is a reference because RegisterFields takes its address.
int& cEdSysData::CompatSwitch(int no) {
  // A number outside 1 to 50 is a caller's error; it reaches switch 1 rather than memory
  // beyond the table.
  return this->*kCompatMembers[no >= 1 && no <= kCompatSwitchCount ? no - 1 : 0];
}

// The order of these calls is the order of the fields in the file, and the version tests say which
// of them a file of version v holds. At 184, m_bReplaySave is included and m_b1UpOnStageClear,
// from 185, is not. A new field goes at its place in the layout under its own version test, and
// needs a value in SetDefault and a step in Upgrade where 0 does not suit.
void cEdSysData::RegisterFields(int v) {
  ResetRegistry();
  RegisterString(&m_strGameTitle, 1);
  if (v >= 185) RegisterInt(&m_b1UpOnStageClear, 1);
  RegisterInt(&m_nScorePer1Up, 1);
  if (v >= 838) RegisterInt(&m_bSpacePause, 1);
  RegisterInt(&m_bHideObjectsOnPause, 1);
  RegisterInt(&m_bSymbolText, 1);
  if (v >= 205) RegisterInt(&m_nFont, 1);
  if (v >= 966) RegisterInt(&m_bTextShadow, 1);
  if (v >= 170) RegisterInt(&m_bEvenCharSpacing, 1);
  if (v >= 113) RegisterInt(&m_bTestFlowsAlways, 1);
  if (v >= 855) RegisterInt(&m_nCharaDrawType, 1);
  if (v >= 184) RegisterInt(&m_bReplaySave, 1);
  if (v >= 943) RegisterInt(&m_bReplayManualSave, 1);
  if (v >= 933) RegisterInt(&m_nReplayNameKind, 1);
  if (v >= 943) RegisterInt(&m_bOldFileDialog, 1);
  if (v >= 157) RegisterInt(&m_bTitleImage, 1);
  if (v >= 821) RegisterInt(&m_bNewGameChooseFile, 1);
  if (v >= 932) {
    RegisterInt(&m_bShowOptionHelp, 1);
    RegisterString(&m_strOptionHelp, 1);
  }
  RegisterInt(&m_bShareLives, 1);
  if (v >= 191) {
    RegisterInt(&m_bMapOnDeath, 1);
    RegisterInt(&m_bShowLivesOnMap, 1);
  }
  if (v >= 915) RegisterInt(&m_bAutoSaveEachStage, 1);
  RegisterInt(&m_nWorldCount, 1);
  RegisterInt(&m_bAllWorldsOpen, 1);
  if (v >= 167) {
    RegisterInt(&m_bStoryShowHighScore, 1);
    RegisterInt(&m_bStoryShowTotalScore, 1);
  }
  if (v >= 188) RegisterInt(&m_bStoryRestoreVarsOnMap, 1);
  if (v >= 224) RegisterInt(&m_bStoryPauseRetry, 1);
  if (v >= 167) {
    RegisterInt(&m_bChallengeShowHighScore, 1);
    RegisterInt(&m_bChallengeShowTotalScore, 1);
  }
  if (v >= 188) RegisterInt(&m_bChallengeRestoreVars, 1);
  if (v >= 224) RegisterInt(&m_bChallengePauseRetry, 1);
  if (v >= 188) RegisterInt(&m_bFreeRestoreVars, 1);
  if (v >= 192) RegisterInt(&m_bTestRestoreVars, 1);
  if (v >= 187) {
    RegisterInt(&m_nBmpFormat, 1);
    RegisterChar(&m_cTransR, 1);
    RegisterChar(&m_cTransG, 1);
    RegisterChar(&m_cTransB, 1);
  }
  if (v >= 214) RegisterInt(&m_bCompat212ScrollSpeed, 1);
  // Files from 2.21 to 2.59 hold a value here. It is registered for those versions alone so that
  // the fields after it are still read from their right places.
  if (v >= 221 && v <= 259) RegisterInt(&m_nDropped, 1);
  if (v >= 261) RegisterInt(&m_bCompat260GiantFlyPos, 1);
  if (v >= 272) RegisterInt(&m_bDeathEffectByCmd, 1);
  if (v >= 287) RegisterInt(&m_bInvincibleEffect, 1);
  if (v >= 515) RegisterInt(&m_nInvincibleEffectSpeed, 1);
  if (v >= 289) RegisterInt(&m_bColorAnime256, 1);
  if (v >= 757) RegisterInt(&m_bStoryPauseToMap, 1);
  // Switches 3 to 8; their first versions do not follow the file order.
  for (int no = 3; no <= 8; ++no)
    if (v >= CompatSwitchVersion(no)) RegisterInt(&CompatSwitch(no), 1);
  // This field stands between switches 8 and 9 in the file, which is why the switches are
  // registered in two loops. Joining the loops would shift the fields that follow in files from
  // 6.96 on.
  if (v >= 696) RegisterInt(&m_bUnused696, 1);
  // Switches 9 to 50, in number order.
  for (int no = 9; no <= kCompatSwitchCount; ++no)
    if (v >= CompatSwitchVersion(no)) RegisterInt(&CompatSwitch(no), 1);
  // These came in 6.70 yet stand behind switches of much later versions. Position in the file and
  // age are independent, so sorting the calls by version would break reading.
  if (v >= 670) {
    RegisterInt(&m_nD3DBpp0Depth, 1);
    RegisterInt(&m_nDDBpp0Depth, 1);
  }
  if (v >= 880) RegisterInt(&m_bFreeStageToTitle, 1);
}

void cEdSysData::SetDefault() {
  // Clear comes first because it would wipe the values set below. The compatibility switches are
  // not mentioned afterwards: they stay off in a new project, and Upgrade turns them on for files
  // from before the behaviour changed.
  Clear();
  m_nScorePer1Up = 100;
  m_bHideObjectsOnPause = 1;
  m_nFont = kDefaultFontIndex;
  m_bTextShadow = 1;
  m_bReplaySave = 1;
  m_bTitleImage = 1;
  m_bNewGameChooseFile = 1;
  m_bShowOptionHelp = 1;
  m_strOptionHelp = kDefaultOptionHelp;
  m_bShareLives = 1;
  m_bMapOnDeath = 1;
  m_bShowLivesOnMap = 1;
  m_nWorldCount = 40;
  m_bAllWorldsOpen = 1;
  m_bStoryShowHighScore = 1;
  m_bStoryShowTotalScore = 1;
  m_bStoryRestoreVarsOnMap = 1;
  m_bStoryPauseRetry = 1;
  m_bChallengeShowHighScore = 1;
  m_bChallengeShowTotalScore = 1;
  m_bChallengeRestoreVars = 1;
  m_bChallengePauseRetry = 1;
  m_bFreeRestoreVars = 1;
  m_nInvincibleEffectSpeed = 16;
  m_bStoryPauseToMap = 1;
  m_nDDBpp0Depth = 2;

  m_vbStock.assign(kStockCount, 0);
  // Positions in the current layout. The indices in Upgrade's stock steps belong to older, shorter
  // layouts and cannot be compared directly with these.
  for (int i : {0, 1, 13, 14, 16, 17, 19, 20, 21}) m_vbStock[i] = 1;
  m_vbStockReset.assign(kStockCount, 0);
  // New projects start with these two set, whereas files older than 5.01 get all zeros from
  // Upgrade.
  m_vbStockReset[11] = m_vbStockReset[12] = 1;

  const char* const labels[kStatusItemCount] = {"スコア", "スコア", "HP", "SP", "人"};
  const int digits[kStatusItemCount] = {4, 3, 0, 0, 2};
  // The order is fixed: Upgrade addresses HP and SP as items 2 and 3. The fields not set in the
  // loop keep the 0 of the cEdStatusItem constructor.
  m_vStatusItem.assign(kStatusItemCount, cEdStatusItem());
  for (int i = 0; i < kStatusItemCount; ++i) {
    m_vStatusItem[i].m_bShow = 1;
    m_vStatusItem[i].m_bSymbol = 1;
    m_vStatusItem[i].m_strText = labels[i];
    m_vStatusItem[i].m_nDigits = digits[i];
  }

  m_vnInitialLives = {5, 5, 5, 99};
  m_vbInfiniteLives = {1, 1, 1, 1};
  m_vRanking.assign(kModeCount, cEdFlagSet());
  // The first three sets are switched on with all their columns. Any set after them keeps the 0
  // value and the cleared flags of its constructor.
  for (int i = 0; i < 3; ++i) {
    m_vRanking[i].m_nValue = 1;
    m_vRanking[i].m_vbFlags.assign(cEdFlagSet::kColumns, 1);
  }

  FillTexts(m_vstrTerm, kDefaultTerms, kTermCount);
  m_vstrSeFile.assign(kSeCount, std::string());
  // The numbers are indices into Database.m_vBgm. 0 is also what Normalize falls back to, so it
  // stands even when that list is empty.
  m_vnBgm.assign(kBgmSceneCount, 0);
  m_vbBgmLoop.assign(kBgmSceneCount, 1);
  FillCmds(m_vTitleMenu, kDefaultTitleMenu, kTitleMenuCount);
  FillCmds(m_vMapMenu, kDefaultMapMenu, kMapMenuCount);
  FillCmds(m_vOptionMenu, kDefaultOptionMenu, kOptionMenuCount);
  FillTexts(m_vstrRankingKind, kDefaultRankingKinds, kRankingKindCount);
  FillTexts(m_vstrReplaySaveKind, kDefaultReplaySaveKinds, kReplaySaveKindCount);
  FillTexts(m_vstrReplayOrderKind, kDefaultReplayOrderKinds, kReplayOrderKindCount);

  m_vIniKey.assign(kIniKeyCount, cEdIniKey());
  for (int i = 0; i < kIniKeyCount; ++i) {
    if (i == kFreeStageKey)
      m_vIniKey[i].SetString(kDefaultIniKeys[i].key, "");
    else
      m_vIniKey[i].SetInt(kDefaultIniKeys[i].key, kDefaultIniKeys[i].value);
  }
}

// The bounds come from the database, so its music list must be filled before system data is loaded
// or saved: with an empty list each number here becomes 0 and the choices are gone. With three
// entries, 0 to 2 are kept, while 3 and -1 turn into 0.
void cEdSysData::Normalize() {
  const int bgm_count = static_cast<int>(Database.m_vBgm.size());
  for (int& n : m_vnBgm) {
    // A negative number names no entry either: the game would index its list with it.
    if (n < 0 || n >= bgm_count) n = 0;
  }
}

// Makes indexing by the k...Count constants possible whatever the file held. Longer lists keep
// their extra entries. Elements added here are blank ones, not the values SetDefault would give,
// so a truncated menu gains entries without text.
void cEdSysData::KeepListSizes() {
  KeepAtLeast(m_vbStock, kStockCount);
  KeepAtLeast(m_vbStockReset, kStockCount);
  KeepAtLeast(m_vStatusItem, kStatusItemCount);
  KeepAtLeast(m_vnInitialLives, kModeCount);
  KeepAtLeast(m_vbInfiniteLives, kModeCount);
  KeepAtLeast(m_vRanking, kModeCount);
  // Runs after the list of sets has grown, so that sets added on the line above get their full
  // number of columns as well.
  for (cEdFlagSet& set : m_vRanking) KeepAtLeast(set.m_vbFlags, cEdFlagSet::kColumns);
  KeepAtLeast(m_vstrTerm, kTermCount);
  KeepAtLeast(m_vstrSeFile, kSeCount);
  KeepAtLeast(m_vnBgm, kBgmSceneCount);
  KeepAtLeast(m_vbBgmLoop, kBgmSceneCount);
  KeepAtLeast(m_vTitleMenu, kTitleMenuCount);
  KeepAtLeast(m_vMapMenu, kMapMenuCount);
  KeepAtLeast(m_vOptionMenu, kOptionMenuCount);
  KeepAtLeast(m_vstrRankingKind, kRankingKindCount);
  KeepAtLeast(m_vstrReplaySaveKind, kReplaySaveKindCount);
  KeepAtLeast(m_vstrReplayOrderKind, kReplayOrderKindCount);
  KeepAtLeast(m_vIniKey, kIniKeyCount);
}

// Reads the registered fields, then the lists in file order. Once a step fails, ok stops the later
// reads, because the position in the file can no longer be relied on. A list the file's version
// does not have is skipped and keeps its present content until Upgrade deals with it.
bool cEdSysData::Load(cDataFile* fp) {
  bool ok = cSerialRecord::Load(fp);
  const int v = g_nReadVersion;
  ok = ok && LoadByteList(m_vbStock, fp);
  if (ok && v >= 501) ok = LoadByteList(m_vbStockReset, fp);
  ok = ok && LoadList(m_vStatusItem, fp) && LoadIntList(m_vnInitialLives, fp);
  if (ok && v >= 191) ok = LoadIntList(m_vbInfiniteLives, fp);
  if (ok && v >= 186) ok = LoadList(m_vRanking, fp);
  ok = ok && LoadStringList(m_vstrTerm, fp) && LoadStringList(m_vstrSeFile, fp) &&
       LoadIntList(m_vnBgm, fp);
  if (ok && v >= 202) ok = LoadByteList(m_vbBgmLoop, fp);
  ok = ok && LoadList(m_vTitleMenu, fp) && LoadList(m_vMapMenu, fp) &&
       LoadList(m_vOptionMenu, fp);
  // Upgrade has no step for these words or for the two replay lists below. With older files they
  // stay as the record held them before the load, such as the texts of SetDefault.
  if (ok && v >= 674) ok = LoadStringList(m_vstrRankingKind, fp);
  if (ok && v >= 961)
    ok = LoadStringList(m_vstrReplaySaveKind, fp) && LoadStringList(m_vstrReplayOrderKind, fp);
  ok = ok && LoadList(m_vIniKey, fp);
  // A damaged file keeps what was read before the damage; the record is brought to a shape
  // the programs can index either way.
  if (ok && v < g_nDataVersion) Upgrade(v);
  // Has to follow Upgrade, which moves and copies music numbers: checking earlier would miss the
  // entries it creates. It runs after a failed load too, since numbers read before the failure may
  // be out of range.
  Normalize();
  KeepListSizes();
  return ok;
}

// Returns 1 without writing when only_if_older is set and the file on disk is not older than the
// current data version. The record in memory is normalised even then.
int cEdSysData::Save(int only_if_older) {
  Normalize();
  const char* path = ProjectPaths[kPathSystem];
  if (only_if_older && !IsDataFileOlder(path, g_nDataVersion)) return 1;
  return SaveFile(path);
}

// Must mirror Load list by list, with the same order and the same version limits. Load tests the
// version of the file, this the version being written. A limit changed on one side only makes the
// other read one list as another.
bool cEdSysData::Save(cDataFile* fp) {
  Normalize();
  // The lists of the layout being written; a program set back to an older data version
  // writes that version's lists, as it registers that version's fields.
  const int v = g_nDataVersion;
  bool ok = cSerialRecord::Save(fp) && SaveByteList(m_vbStock, fp);
  if (ok && v >= 501) ok = SaveByteList(m_vbStockReset, fp);
  ok = ok && SaveList(m_vStatusItem, fp) && SaveIntList(m_vnInitialLives, fp);
  if (ok && v >= 191) ok = SaveIntList(m_vbInfiniteLives, fp);
  if (ok && v >= 186) ok = SaveList(m_vRanking, fp);
  ok = ok && SaveStringList(m_vstrTerm, fp) && SaveStringList(m_vstrSeFile, fp) &&
       SaveIntList(m_vnBgm, fp);
  if (ok && v >= 202) ok = SaveByteList(m_vbBgmLoop, fp);
  ok = ok && SaveList(m_vTitleMenu, fp) && SaveList(m_vMapMenu, fp) &&
       SaveList(m_vOptionMenu, fp);
  if (ok && v >= 674) ok = SaveStringList(m_vstrRankingKind, fp);
  if (ok && v >= 961)
    ok = SaveStringList(m_vstrReplaySaveKind, fp) && SaveStringList(m_vstrReplayOrderKind, fp);
  return ok && SaveList(m_vIniKey, fp);
}

// ---- Upgrade of files of older versions --------------------------------------------------

namespace {

// Resizes the list to n, then moves the entries from k on one place up; the last one is
// dropped and entry k keeps its value until the caller overwrites it.
template <class T>
T& OpenSlot(cVector<T>& v, int n, int k) {
  // For n = 5 and k = 1, a, b, c becomes a, b, c, -, - and then a, b, b, c, -. The copy runs from
  // the end downwards; upwards it would spread entry k over the rest. While the older list is
  // shorter than n, the entry that drops out is just the blank one added by the resize.
  v.resize(n);
  for (int i = n - 1; i > k; --i) v[i] = v[i - 1];
  return v[k];
}

template <class T>
void InsertAt(cVector<T>& v, int n, int k, const T& value) {
  OpenSlot(v, n, k) = value;
}

cEdIniKey IntKey(const char* key, int value) {
  cEdIniKey k;
  k.SetInt(key, value);
  return k;
}

}  // namespace

// Called by Load after a successful read of an older file. The steps go in ascending version order
// and a file passes through those above its version, so each list step may assume the layout the
// earlier ones have produced; its index counts in that layout, not in the current one. Scalars set
// here are mostly fields the file did not contain, and they receive the older behaviour, not the
// defaults for new projects. A new step belongs at the end.
void cEdSysData::Upgrade(int v) {
  if (v < 113) m_bTestFlowsAlways = 0;
  if (v < 157) m_bTitleImage = 0;
  if (v < 167)
    m_bStoryShowHighScore = m_bStoryShowTotalScore = m_bChallengeShowHighScore =
        m_bChallengeShowTotalScore = 1;
  // 1.68 added the stock of body-attack power.
  if (v < 168) InsertAt<unsigned char>(m_vbStock, kStockCount, 16, 1);
  // 1.69 added autosave to the world-map menu with its three words.
  if (v < 169) {
    // Goes between saving and going back, where the current default menu has it.
    InsertAt(m_vMapMenu, kMapMenuCount, 1, cCmd(1, "オートセーブ"));
    // The three words are inserted at the same index in reverse, each pushing the previous ones
    // up: ON ends at 12, OFF at 13 and this message at 14. The HP and SP words of the 1.81 step
    // then move them to 14, 15 and 16.
    InsertAt<std::string>(m_vstrTerm, kTermCount, 12,
                          "保存先が不明です！一度は「セーブ」して下さい！");
    InsertAt<std::string>(m_vstrTerm, kTermCount, 12, "オートセーブＯＦＦ");
    InsertAt<std::string>(m_vstrTerm, kTermCount, 12, "オートセーブＯＮ");
  }
  if (v < 170) m_bEvenCharSpacing = 0;
  // 1.81 added remaining HP and SP to the ranking columns.
  if (v < 181) {
    // Files this old hold no ranking list, which starts with 1.86, so these are the sets the
    // record had before the load. With the defaults, the first three end up with columns 3 and 4
    // off and the others on.
    for (cEdFlagSet& set : m_vRanking) {
      set.m_vbFlags.resize(cEdFlagSet::kColumns);
      set.m_vbFlags[3] = set.m_vbFlags[4] = 0;
    }
    // HP goes in first and SP right behind it, so the word formerly at 8 ends at 10.
    InsertAt<std::string>(m_vstrTerm, kTermCount, 8, "残りHP");
    InsertAt<std::string>(m_vstrTerm, kTermCount, 9, "残りSP");
  }
  if (v < 184) m_bReplaySave = 1;
  if (v < 185) m_b1UpOnStageClear = 1;
  // Must stay ahead of the 2.89 step, which derives m_bColorAnime256 from m_nBmpFormat.
  if (v < 187) {
    m_nBmpFormat = 0;
    m_cTransR = 0;
    m_cTransG = 177;
    m_cTransB = 0;
  }
  if (v < 188) m_bStoryRestoreVarsOnMap = m_bChallengeRestoreVars = m_bFreeRestoreVars = 1;
  if (v < 191) {
    m_vbInfiniteLives = {0, 0, 0, 1};
    m_bMapOnDeath = m_bShowLivesOnMap = 0;
  }
  if (v < 192) m_bTestRestoreVars = 1;
  if (v < 193) {
    // Later steps carry this pair on: 22 and 23 become 23 and 24 in the 7.56 step, 25 and 26 in
    // the 9.32 step, and 26 and 27 in the 9.43 step, which are their places in kDefaultTerms.
    InsertAt<std::string>(m_vstrTerm, kTermCount, 22, "リトライ");
    InsertAt<std::string>(m_vstrTerm, kTermCount, 23, "マップへ戻る");
  }
  if (v < 201) InsertAt<unsigned char>(m_vbStock, kStockCount, 14, 0);
  if (v < 202) m_vbBgmLoop.assign(kBgmSceneCount, 1);
  if (v < 205) m_nFont = kDefaultFontIndex;
  // Both this insertion and the one at 14 push later entries up. In a file of 1.67, the value
  // placed at 16 by the first stock step moves to 17 and then to 18.
  if (v < 210) InsertAt<unsigned char>(m_vbStock, kStockCount, 9, 0);
  if (v < 214) m_bCompat212ScrollSpeed = 1;
  if (v < 224) m_bStoryPauseRetry = m_bChallengePauseRetry = 0;
  if (v < 261) m_bCompat260GiantFlyPos = 1;
  if (v < 272) m_bDeathEffectByCmd = 0;
  // 2.86 put the "Direct3D" key in front; "VSync", now at index 3, keeps at most 2.
  if (v < 286) {
    // Older projects get 1 here, while SetDefault gives new ones 2.
    InsertAt(m_vIniKey, kIniKeyCount, 0, IntKey("Direct3D", 1));
    if (m_vIniKey[3].m_nValue >= 3) m_vIniKey[3].m_nValue = 2;
  }
  if (v < 287) m_bInvincibleEffect = 0;
  // Files older than 1.87 had m_nBmpFormat set to 0 above, so they get 1 here.
  if (v < 289) m_bColorAnime256 = m_nBmpFormat == 0 ? 1 : 0;
  // The file had no such list, so without this line the defaults at 11 and 12 would stay switched
  // on in an old project.
  if (v < 501) m_vbStockReset.assign(kStockCount, 0);
  if (v < 515) m_nInvincibleEffectSpeed = 16;
  if (v < 525) m_bCompat523FlowCond = 1;
  if (v < 555) m_bCompat554Thunder = 1;
  if (v < 567) InsertAt(m_vIniKey, kIniKeyCount, 4, IntKey("DD_VideoStretch", 0));
  if (v < 568) {
    // Inserted in front of "DD_VideoStretch": the font cache keys take 4 and 5 and push it from 4
    // to 6, which gives the order of kDefaultIniKeys.
    InsertAt(m_vIniKey, kIniKeyCount, 4, IntKey("D3D_FontCache", 0));
    InsertAt(m_vIniKey, kIniKeyCount, 5, IntKey("DD_FontCache", 1));
  }
  // 5.87 added the colour threshold of the HP and SP bars.
  if (v < 587) {
    // The list comes from the file and may be too short, so it is brought to size before items 2
    // and 3 are touched.
    m_vStatusItem.resize(kStatusItemCount);
    for (int i : {2, 3}) {
      m_vStatusItem[i].m_nColorLimit = 33;
      m_vStatusItem[i].m_nColorLimitUnit = 1;
    }
  }
  // Two cases among the older files: up to 6.16 the switch is on, from 6.17 to 6.36 off. Version
  // 616 gives 1, version 620 gives 0.
  if (v < 637) m_bCompat616BlockSummon = v <= 616 ? 1 : 0;
  if (v < 669) m_bCompat668KeyCond = 1;
  if (v < 670) {
    m_nD3DBpp0Depth = 0;
    m_nDDBpp0Depth = 2;
  }
  if (v < 672) {
    // This key belongs behind the existing ones, so nothing is moved: the list is brought to full
    // length and the blank entry 9 is filled. The 8.42 step does the same with entry 10.
    m_vIniKey.resize(kIniKeyCount);
    m_vIniKey[9] = IntKey("English", 0);
  }
  if (v < 677) m_bCompat676BlockRide = 1;
  if (v < 695) m_bCompat694NegSpeed = 1;
  if (v < 696) m_bUnused696 = 1;
  if (v < 697) m_bCompat696PreStageFlow = 1;
  if (v < 721) m_bCompat720WarpInput = 1;
  if (v < 728) m_bCompat722ChargeAngle = 1;
  if (v < 733) m_bCompat732DistCond = 1;
  if (v < 744) m_bCompat734FlowRepeat = 1;
  if (v < 749) m_bCompat747ComJump = 1;
  if (v < 752) m_bCompat751CodeExpr = 1;
  if (v < 756) InsertAt<std::string>(m_vstrTerm, kTermCount, 22, "マップへ戻る");
  if (v < 757) m_bStoryPauseToMap = 0;
  if (v < 763) m_bCompat759DamageOrder = m_bCompat759NullShot = 1;
  if (v < 768) m_bCompat759StraightRel = 1;
  if (v < 773) m_bCompat772StraightAxis = 1;
  if (v < 781) m_bCompat780HeadBump = 1;
  if (v < 782) m_bCompat781ScrollWarp = 1;
  if (v < 783) m_bCompat782StraightTarget = 1;
  if (v < 793) m_bCompat792Gravity = 1;
  if (v < 805) m_bCompat804TurnNeg = 1;
  if (v < 808) m_bCompat807HeadBumpChara = 1;
  if (v < 818) m_bCompat816BlockCharaPos = m_bCompat817OnBlock = 1;
  if (v < 819) m_bCompat818InfLives = 1;
  if (v < 821) m_bNewGameChooseFile = 0;
  if (v < 822) m_bCompat821WarpCoord = 1;
  if (v < 827) m_bCompat825StockReset = 1;
  if (v < 831) m_bCompat829GiantFly = 1;
  // Only 8.17 to 8.32 had the following picture.
  if (v >= 817 && v <= 832) m_bCompat832PictureFollow = 1;
  if (v < 837) m_bCompat836SummonFail = 1;
  if (v < 838) m_bSpacePause = 1;
  if (v < 839) m_bCompat837BlockCharaTouch = 1;
  if (v < 841) m_bCompat840MultiImpact = 1;
  if (v < 842) {
    m_vIniKey.resize(kIniKeyCount);
    m_vIniKey[10] = IntKey("Midi_DirectMusic", 1);
  }
  if (v < 845) {
    // These three depend on the file being older than 8.45 and nothing else; the fourth switch of
    // the same version also has a lower limit.
    m_bCompat844HeroJumpShort = m_bCompat844EnemyJump = m_bCompat844HeroJumpHeight = 1;
    // The falling block character dropped its riders from 6.56 on.
    m_bCompat844BlockCharaFall = v >= 656 ? 1 : 0;
  }
  if (v < 855) m_nCharaDrawType = 1;
  if (v < 861) m_bCompat860StatusCond3 = 1;
  if (v < 875) m_bCompat873KeyHold = 1;
  // This switch and the walking one below have a lower limit too, and a file under it leaves them
  // untouched. Version 850 turns on the warp and XY switches but not the walking one; version 893
  // turns on all three.
  if (v >= 822 && v < 894) m_bCompat890GiantWarp = 1;
  if (v < 895) m_bCompat890GiantXY = 1;
  if (v >= 890 && v < 896) m_bCompat890GiantWalkY = 1;
  if (v < 897) m_bCompat896WalkImpact = 1;
  if (v < 904) m_bCompat903FlowPause = 1;
  if (v < 912) m_bCompat911Crush = 1;
  if (v < 913) m_bCompat912TargetWarp = 1;
  // 9.32 added replay saving and playback order to the options, and the replay words.
  if (v < 932) {
    // Added disabled, so the options menu of an older project looks the same as before; GetCmdNum
    // passes over such entries. The positions 5 and 6 are those before the gamepad entry came in,
    // and the 9.52 step moves both up by one.
    InsertAt(m_vOptionMenu, kOptionMenuCount, 5, cCmd(0, "リプレイ自動保存"));
    InsertAt(m_vOptionMenu, kOptionMenuCount, 6, cCmd(0, "リプレイ再生順"));
    InsertAt<std::string>(m_vstrTerm, kTermCount, 23, "次のリプレイへ");
    InsertAt<std::string>(m_vstrTerm, kTermCount, 24, "前のリプレイへ");
    m_bShowOptionHelp = 0;
    m_strOptionHelp = kDefaultOptionHelp;
  }
  if (v < 934)
    InsertAt(m_vOptionMenu, kOptionMenuCount, 7, cCmd(0, "リプレイのメッセージ自動進行秒数"));
  // 9.42 gave the replay and option scenes music of their own: both take the former fourth.
  if (v < 942) {
    // Each slot takes the value its opening moved up (a, b, c, d becomes a, b, c, d, d, d).
    OpenSlot(m_vnBgm, kBgmSceneCount, 3);
    m_vnBgm[3] = m_vnBgm[4];
    OpenSlot(m_vnBgm, kBgmSceneCount, 4);
    m_vnBgm[4] = m_vnBgm[5];
    // The loop flags are opened at the same places as the music numbers, so that each scene keeps
    // the flag that belonged to its music.
    OpenSlot(m_vbBgmLoop, kBgmSceneCount, 3);
    m_vbBgmLoop[3] = m_vbBgmLoop[4];
    OpenSlot(m_vbBgmLoop, kBgmSceneCount, 4);
    m_vbBgmLoop[4] = m_vbBgmLoop[5];
  }
  if (v < 943) {
    // Manual saving follows the project's existing replay setting. For files older than 1.84 that
    // setting was filled with 1 further up, so this has to come after it.
    m_bReplayManualSave = m_bReplaySave;
    m_bOldFileDialog = 1;
    InsertAt<std::string>(m_vstrTerm, kTermCount, 25, "リプレイの選択へ");
    const char* const replay_help[] = {
        "Cキー：ソートの切り替え", "Vキー：エクスプローラーで開く", "Aキー：ファイル情報の更新",
        "更新日時順↓（推奨）", "更新日時順↑", "ファイル名順↓", "ファイル名順↑"};
    // These words overwrite the last seven places, 32 to 38, and are not inserted. The InsertAt
    // just before has already brought the list to kTermCount, so the indices exist even for a
    // short list.
    for (int i = 0; i < 7; ++i) m_vstrTerm[32 + i] = replay_help[i];
  }
  // Unlike the replay options this entry is added enabled. It moves what follows up by one, which
  // brings the replay options to 6, 7 and 8 as in kDefaultOptionMenu.
  if (v < 952) InsertAt(m_vOptionMenu, kOptionMenuCount, 1, cCmd(1, "ゲームパッド"));
  // New projects start with the shadow on; older ones keep their text without it.
  if (v < 966) m_bTextShadow = 0;
  // Only the 9.80 beta stored 0 into the unconcerned flow variables.
  if (v == 980) m_bCompat980FlowVarRet = 1;
  if (v < 986) m_bCompat985BmpWidth = 1;
}
