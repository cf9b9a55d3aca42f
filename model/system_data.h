// The project's system data ("data\System.dat"): game-wide settings, menus, words, sounds,
// the "System.ini" keys and the compatibility switches that keep old projects' behaviour.
#pragma once

#include <string>

#include "foundation/containers.h"
#include "foundation/serial_record.h"

// One entry of a menu: hidden while not enabled.
class cCmd : public cSerialRecord {
 public:
  cCmd();
  cCmd(int enable, const char* text);
  void RegisterFields(int version) override;
  void SetDefault();

  // Index of the n-th enabled entry of the menu, counting from 0; 0 (after the developer's
  // error box) when the menu has no such entry.
  static int GetCmdNum(int n, const cVector<cCmd>& cmds);

  int m_bEnable = 1;
  std::string m_strText;
};

// One item of the status window of stage play.
class cEdStatusItem : public cSerialRecord {
 public:
  cEdStatusItem();
  void RegisterFields(int version) override;
  [[nodiscard]] bool Load(cDataFile* fp) override;

  int m_bShow = 0;
  int m_bSymbol = 0;       // a symbol picture in front of the value
  std::string m_strText;   // label in front of the value
  int m_nDigits = 0;       // digits reserved for the value
  int m_bShowValue = 0;    // HP and SP: the number beside the bar
  int m_nColorLimit = 0;   // HP and SP: the bar changes colour at or below this
  int m_nColorLimitUnit = 0;  // 0 absolute, 1 percent of the maximum
};

// One key of "System.ini" with the default used when the file lacks it.
class cEdIniKey : public cSerialRecord {
 public:
  cEdIniKey();
  void RegisterFields(int version) override;

  void SetInt(const char* key, int value);
  void SetString(const char* key, const char* text);

  int m_nKind = 0;         // 0 integer value, 1 text value
  std::string m_strKey;    // the name looked up in "System.ini"
  int m_nValue = 0;
  std::string m_strValue;
};

// The ranking settings of one game mode.
class cEdFlagSet : public cSerialRecord {
 public:
  static constexpr int kColumns = 5;  // score, remaining time, clear time, HP, SP

  cEdFlagSet();
  void RegisterFields(int version) override;
  [[nodiscard]] bool Load(cDataFile* fp) override;
  [[nodiscard]] bool Save(cDataFile* fp) override;
  void SetDefault();

  int m_nValue = 0;  // rankings kept in this mode
  cVector<unsigned char> m_vbFlags;
};

// Sizes of the lists; a load leaves every list at least this long.
enum {
  kStockCount = 25, kStatusItemCount = 5, kModeCount = 4, kTermCount = 39, kSeCount = 17,
  kBgmSceneCount = 6, kTitleMenuCount = 7, kMapMenuCount = 4, kOptionMenuCount = 10,
  kRankingKindCount = 4, kReplaySaveKindCount = 3, kReplayOrderKindCount = 3, kIniKeyCount = 11,
  kCompatSwitchCount = 50,
};

class cEdSysData : public cSerialRecord {
 public:
  cEdSysData();

  void RegisterFields(int version) override;
  // Record body, the lists of the file's version, the upgrade of an older file, Normalize.
  // False when the file is damaged; the lists are then still of their full sizes.
  [[nodiscard]] bool Load(cDataFile* fp) override;
  // Normalize, then the record body and every list.
  [[nodiscard]] bool Save(cDataFile* fp) override;
  // Saves "data\System.dat"; with `only_if_older` only when the file on disk is of an older
  // version (a file that cannot be opened is left alone then). 0 when a save was due and
  // failed, else 1.
  [[nodiscard]] int Save(int only_if_older);
  void SetDefault();
  // Music numbers outside the program's Bgm database (`Database`) become 0.
  void Normalize();

  // Compatibility switch no (1 to 50); the switch keeps an older version's behaviour.
  int& CompatSwitch(int no);
  // The first file version that stores switch no (1 to 50).
  static int CompatSwitchVersion(int no);

  // The explanation shown in the options of a new project.
  static const char* DefaultOptionHelp();

  std::string m_strGameTitle;
  int m_b1UpOnStageClear = 0;
  int m_nScorePer1Up = 0;
  int m_bSpacePause = 0;
  int m_bHideObjectsOnPause = 0;
  int m_bSymbolText = 0;
  int m_nFont = 0;
  int m_bTextShadow = 0;
  int m_bEvenCharSpacing = 0;
  int m_bTestFlowsAlways = 0;     // flows for test play only run outside test play as well
  int m_nCharaDrawType = 0;
  int m_bReplaySave = 0;
  int m_bReplayManualSave = 0;
  int m_nReplayNameKind = 0;
  int m_bOldFileDialog = 0;
  int m_bTitleImage = 0;          // the title shows "bmp\GameMode.bmp"
  int m_bNewGameChooseFile = 0;
  int m_bShowOptionHelp = 0;
  std::string m_strOptionHelp;
  int m_bShareLives = 0;
  int m_bMapOnDeath = 0;
  int m_bShowLivesOnMap = 0;
  int m_bAutoSaveEachStage = 0;
  int m_nWorldCount = 0;
  int m_bAllWorldsOpen = 0;
  int m_bStoryShowHighScore = 0;
  int m_bStoryShowTotalScore = 0;
  int m_bStoryRestoreVarsOnMap = 0;
  int m_bStoryPauseRetry = 0;
  int m_bChallengeShowHighScore = 0;
  int m_bChallengeShowTotalScore = 0;
  int m_bChallengeRestoreVars = 0;
  int m_bChallengePauseRetry = 0;
  int m_bFreeRestoreVars = 0;
  int m_bTestRestoreVars = 0;
  int m_nBmpFormat = 0;
  unsigned char m_cTransR = 0;
  unsigned char m_cTransG = 0;
  unsigned char m_cTransB = 0;
  int m_bDeathEffectByCmd = 0;
  int m_bInvincibleEffect = 0;
  int m_nInvincibleEffectSpeed = 0;
  int m_bColorAnime256 = 0;
  int m_bStoryPauseToMap = 0;
  int m_bUnused696 = 0;           // stored and upgraded, read by neither program
  int m_nD3DBpp0Depth = 0;
  int m_nDDBpp0Depth = 0;
  int m_bFreeStageToTitle = 0;

  // Compatibility switches 1 to 50, in number order.
  int m_bCompat212ScrollSpeed = 0;
  int m_bCompat260GiantFlyPos = 0;
  int m_bCompat523FlowCond = 0;
  int m_bCompat554Thunder = 0;
  int m_bCompat616BlockSummon = 0;
  int m_bCompat668KeyCond = 0;
  int m_bCompat676BlockRide = 0;
  int m_bCompat694NegSpeed = 0;
  int m_bCompat696PreStageFlow = 0;
  int m_bCompat720WarpInput = 0;
  int m_bCompat722ChargeAngle = 0;
  int m_bCompat732DistCond = 0;
  int m_bCompat734FlowRepeat = 0;
  int m_bCompat747ComJump = 0;
  int m_bCompat751CodeExpr = 0;
  int m_bCompat759DamageOrder = 0;
  int m_bCompat759NullShot = 0;
  int m_bCompat759StraightRel = 0;
  int m_bCompat772StraightAxis = 0;
  int m_bCompat780HeadBump = 0;
  int m_bCompat781ScrollWarp = 0;
  int m_bCompat782StraightTarget = 0;
  int m_bCompat792Gravity = 0;
  int m_bCompat804TurnNeg = 0;
  int m_bCompat807HeadBumpChara = 0;
  int m_bCompat816BlockCharaPos = 0;
  int m_bCompat817OnBlock = 0;
  int m_bCompat818InfLives = 0;
  int m_bCompat821WarpCoord = 0;
  int m_bCompat825StockReset = 0;
  int m_bCompat829GiantFly = 0;
  int m_bCompat832PictureFollow = 0;
  int m_bCompat836SummonFail = 0;
  int m_bCompat837BlockCharaTouch = 0;
  int m_bCompat840MultiImpact = 0;
  int m_bCompat844HeroJumpShort = 0;
  int m_bCompat844EnemyJump = 0;
  int m_bCompat844HeroJumpHeight = 0;
  int m_bCompat844BlockCharaFall = 0;
  int m_bCompat860StatusCond3 = 0;
  int m_bCompat873KeyHold = 0;
  int m_bCompat890GiantWarp = 0;
  int m_bCompat890GiantXY = 0;
  int m_bCompat890GiantWalkY = 0;
  int m_bCompat896WalkImpact = 0;
  int m_bCompat903FlowPause = 0;
  int m_bCompat911Crush = 0;
  int m_bCompat912TargetWarp = 0;
  int m_bCompat980FlowVarRet = 0;
  int m_bCompat985BmpWidth = 0;

  // Lists, in file order.
  cVector<unsigned char> m_vbStock;        // attributes the player keeps between plays
  cVector<unsigned char> m_vbStockReset;   // taken from the stage again after a death
  cVector<cEdStatusItem> m_vStatusItem;    // world score, score, HP, SP, lives
  cVector<int> m_vnInitialLives;           // story, challenge, free, a fourth
  cVector<int> m_vbInfiniteLives;
  cVector<cEdFlagSet> m_vRanking;
  cVector<std::string> m_vstrTerm;         // words the game player shows
  cVector<std::string> m_vstrSeFile;       // sound-effect wave files
  cVector<int> m_vnBgm;                    // Bgm database numbers of six scenes
  cVector<unsigned char> m_vbBgmLoop;
  cVector<cCmd> m_vTitleMenu;
  cVector<cCmd> m_vMapMenu;
  cVector<cCmd> m_vOptionMenu;
  cVector<std::string> m_vstrRankingKind;
  cVector<std::string> m_vstrReplaySaveKind;
  cVector<std::string> m_vstrReplayOrderKind;
  cVector<cEdIniKey> m_vIniKey;            // "System.ini" keys with their defaults

 private:
  // Brings the record read from a file of version v into the current layout.
  void Upgrade(int v);
  // Lists that a damaged file left short grow back to the sizes the programs index.
  void KeepListSizes();

  static int cEdSysData::* const kCompatMembers[kCompatSwitchCount];
  int m_nDropped = 0;  // the integer that files of versions 221 to 259 hold after switch 1
};
