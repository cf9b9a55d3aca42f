// The game wait, message, effect and picture commands.
#include "game/engine/message_cmds.h"

#include <cmath>
#include <cstring>
#include <iterator>

#include "foundation/message_box.h"
#include "foundation/report_log.h"
#include "game/data/checked_access.h"
#include "game/data/database_load.h"
#include "game/data/game_globals.h"
#include "game/data/system_ini_game.h"
#include "game/engine/action_cmds.h"
#include "game/engine/chara.h"
#include "game/engine/flow_engine.h"
#include "game/graphics/dd_surface.h"
#include "game/graphics/game_report.h"
#include "game/stage/modal_loop.h"
#include "game/stage/play_objects.h"
#include "game/stage/stage_play.h"
#include "model/command_kinds.h"
#include "model/database_global.h"
#include "model/db_entries.h"
#include "script/status_arith.h"

namespace {

constexpr int kSoundMessageNotice = 11;
// Duration parameters of these commands count tenths of a second, at 60 frames a second: a
// parameter of 25 becomes 150 frames.
constexpr int kFramesPerTenth = 6;
// Stage coordinates include the margin cells, so the stage-relative effect positions start from
// this offset rather than from 0.
constexpr int kStageOriginPixels = kStageMargin * kCellPixels;

int P(const cFlowCmd& cmd, int i) { return CmdParamAt(cmd, i); }

// Id of the first player (an empty list reports and stands in a default).
int FirstPlayerId() { return GameAt(Players, 0).m_nId; }

// Adapts a worker that takes only a character and a command to the signature of the flow handler
// table. The worker is a template argument, so each instantiation is a plain function that the
// table can hold. A state without a command gives 0.
template <int (*Worker)(cChara&, const cFlowCmd&)>
int RunWorker(cChara& chara, cRunCmd& state) {
  return state.m_lpCmd ? Worker(chara, *state.m_lpCmd) : 0;
}

// Needs its own wrapper because DoMessage also takes the continuation flag. That comes from the
// running flow, and without one the message counts as the first of its run.
int CmdMessage(cChara& chara, cRunCmd& state) {
  if (!state.m_lpCmd) return 0;
  const cRunFlow* flow = EvalContext().m_lpFlow;
  return DoMessage(chara, *state.m_lpCmd, flow ? flow->m_bMessageWait : 0);
}

// The values of a message command as its text picture takes them.
cTextSpec MessageSpec(const cChara& chara, const cFlowCmd& cmd, int frames, int continued) {
  cTextSpec s;
  s.kind = kTextKindText;
  s.text = cmd.m_strText;
  s.placeMode = P(cmd, 0);
  s.posUnit = P(cmd, 18);
  s.posX = P(cmd, 1);
  s.posY = P(cmd, 2);
  s.offX = P(cmd, 3);
  s.offY = P(cmd, 4);
  s.clamp = P(cmd, 5);
  s.fixed = P(cmd, 10);
  s.lifeMode = P(cmd, 6);
  // The caller works out the frame count, since parameter 17 can override the stored duration.
  s.life = frames;
  s.lifeWhenFrozen = P(cmd, 8);
  const int place = s.placeMode;
  // Placements 1 to 3 follow the command's own character and 4 to 6 the first player; any other
  // has no character, id 0. The player list is read only for 4 to 6, so an empty list is not
  // reported for other placements.
  s.charaId = place >= 1 && place <= 3 ? chara.m_nId : place >= 4 && place <= 6 ? FirstPlayerId() : 0;
  s.noFade = continued;
  s.allowValues = P(cmd, 9);
  s.refresh = P(cmd, 11);
  s.refreshInterval = P(cmd, 16);
  s.window = P(cmd, 14);
  s.keyed = P(cmd, 12);
  s.key = P(cmd, 13);
  s.allowChoices = P(cmd, 19);
  return s;
}

// The centre of a character in stage pixels.
void CharaCentre(const cChara& c, double& x, double& y) {
  x = c.m_dX + c.m_nW / 2;
  y = c.m_dY + c.m_nH / 2;
}

}  // namespace

// The flow engine reaches the four workers through these entries. Item commands call the same
// workers directly from ItemCmdTable, so a changed worker signature affects both tables.
void RegisterMessageHandlers() {
  CmdHandlerTable[kCmdGameWait] = RunWorker<DoGameWait>;
  CmdHandlerTable[kCmdMessage] = CmdMessage;
  CmdHandlerTable[kCmdEffect] = RunWorker<DoRunEffect>;
  CmdHandlerTable[kCmdPicture] = RunWorker<DoShowPicture>;
}

int DoGameWait(cChara&, const cFlowCmd& cmd) {
  cStagePlay* play = LiveStagePlay;
  if (!play) return 0;
  const int frames = P(cmd, 0) * kFramesPerTenth;
  // An empty text held for the time, so the play screen keeps its place in the list.
  cTextSpec s;
  s.fixed = 1;
  s.lifeMode = kLifeTimed;
  s.life = frames;
  s.lifeWhenFrozen = 1;
  play->m_lstMessage.emplace_back();
  const auto record = std::prev(play->m_lstMessage.end());
  record->Setup(s, nullptr, 0);
  record->m_bPaused = 1;
  SetGameWait(*play, frames);
  RunModalLoop(*play);
  play->m_lstMessage.erase(record);  // with exactly its own surface
  return 0;
}

// Finds a keyed record, then closes it, refreshes it or adds a new one. If parameter 8 asks for a
// wait, the modal loop runs inside this call, and the answer to a choice is stored before the
// record is removed.
int DoMessage(cChara& chara, const cFlowCmd& cmd, int continued) {
  cStagePlay* play = LiveStagePlay;
  if (!play || play->m_bShutDown) return 0;
  cTextPictureList& list = play->m_lstMessage;
  // Parameter 17 forces a single frame; otherwise parameter 7 is in tenths, so 20 gives 120
  // frames.
  const int frames = P(cmd, 17) ? 1 : P(cmd, 7) * kFramesPerTenth;
  const cTextSpec spec = MessageSpec(chara, cmd, frames, continued);
  cChoiceList choices;
  auto found = list.end();
  if (P(cmd, 12)) found = FindKeyedText(list, P(cmd, 13));
  // A close request shows nothing, and does nothing when the message has no key or no record
  // carries it.
  if (P(cmd, 15)) {
    if (found != list.end()) list.erase(found);  // releases exactly that record's surface
    return 0;
  }
  auto record = list.end();
  if (found != list.end()) {
    // The same size keeps the record, its place and its surface; another size makes a new
    // record at the same place.
    std::string text = cmd.m_strText;
    // The text is expanded before measuring, because the size must be that of the text as shown.
    // Choices count only for a message that lasts until a key. The null list here means they are
    // not collected in this pass; the Setup calls below receive the list for that.
    if (spec.allowValues || spec.allowChoices)
      ExpandText(text, spec.allowValues, spec.lifeMode == kLifeUntilKey ? spec.allowChoices : 0,
                 nullptr, 0, PlayTextSources(*play));
    int w = 0, h = 0;
    MeasureText(w, h, text);
    // The kind is compared too, since the same list also holds icon pictures of taken items.
    if (w == found->m_nW && h == found->m_nH && found->m_nKind == kTextKindText) {
      record = found;
      record->Setup(spec, &choices, 1);
    } else {
      // Erasing yields the position after the old record, and emplacing there keeps the message's
      // order among the others.
      record = list.emplace(list.erase(found));
      record->Setup(spec, &choices, 0);
    }
  } else {
    list.emplace_back();
    record = std::prev(list.end());
    record->Setup(spec, &choices, 0);
  }
  // Without the wait flag the record stays in the list and the command ends at once.
  if (!P(cmd, 8)) return 0;
  record->m_bPaused = 1;
  const int display = P(cmd, 6);
  if (display == kLifeUntilKey) {
    SetModalWait(play->m_Modal, kModalMessage, 1, 0, continued, choices);
    // The notice sounds only for the first message of a run, not for those that continue it.
    if (!continued) play->m_Services.PlaySystemSound(kSoundMessageNotice);
  } else if (display == kLifeTimed) {
    SetModalWait(play->m_Modal, kModalMessage, 0, frames, continued, choices);
  }
  RunModalLoop(*play);
  if (!choices.empty()) {
    // Clamping keeps the index inside the list. The command result receives the chosen entry's
    // value, while the log receives its index.
    const int chosen = ClampChoice(play->m_Modal.chosen, static_cast<int>(choices.size()));
    if (P(cmd, 20)) StoreCmdResult(choices[chosen].value);
    // During playback nothing is appended, so a replay does not add its own choices to the log.
    if (!play->m_bReplayPlayback) play->m_vChoiceLog.push_back(chosen);
  }
  // The loop may have ended the stage's lists (a set-up); the record is only ours if still there.
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (it == record) {
      list.erase(it);
      break;
    }
  }
  return 0;
}

int DoRunEffect(cChara& chara, const cFlowCmd& cmd) {
  cStagePlay* play = LiveStagePlay;
  if (!play || play->m_bShutDown) return 0;
  const int number = P(cmd, 0);
  // Number 0 is a request to remove every running effect, so it is handled before the database
  // lookup.
  if (number == 0) {
    play->m_lstEffect.clear();
    return 0;
  }
  const cEdEffect& e = GameAt(Database.m_vEffect, number);
  const int scale = P(cmd, 7);
  const int w = static_cast<int>(std::round(scale * e.m_nWidth * 0.01));
  const int h = PercentOf32(e.m_nHeight, scale);
  // Half the scaled size; subtracting it puts the effect's centre, not its top left corner, on the
  // chosen point.
  const double a = w / 2.0, b = h / 2.0;
  const double dx = P(cmd, 4), dy = P(cmd, 5);
  const double cx = play->m_Cam.x.m_dPos, cy = play->m_Cam.y.m_dPos;
  // Parameters 2 and 3 count cells when parameter 9 is 0, and pixels otherwise.
  const bool blocks = P(cmd, 9) == 0;
  const double X = P(cmd, 2) * (blocks ? kCellPixels : 1);
  const double Y = P(cmd, 3) * (blocks ? kCellPixels : 1);
  // Moves a centred effect from the cell's corner to its middle; used only by placements 4 and 6.
  const double half = blocks ? 16 : 0;
  double x = 0, y = 0;
  // Placement 0 is the middle of the 640 by 480 view, 1 and 2 a character's centre, 3 and 4
  // relative to the camera, 5 and 6 relative to the stage. Of each last pair, the first sets the
  // top left corner and the second the centre.
  switch (P(cmd, 1)) {
    case 0: x = cx + 320 - a + dx; y = cy + 240 - b + dy; break;
    case 1: CharaCentre(chara, x, y); x += dx - a; y += dy - b; break;
    case 2: CharaCentre(GameAt(Players, 0), x, y); x += dx - a; y += dy - b; break;
    case 3: x = cx + X + dx; y = cy + Y + dy; break;
    case 4: x = cx + X + half - a + dx; y = cy + Y + half - b + dy; break;
    case 5: x = kStageOriginPixels + X + dx; y = kStageOriginPixels + Y + dy; break;
    case 6:
      x = kStageOriginPixels + X + half - a + dx;
      y = kStageOriginPixels + Y + half - b + dy;
      break;
    default: break;
  }
  cEffectInst inst;
  if (!inst.Setup(number, x, y, w, h, P(cmd, 6) ? kEffectLayerFront : kEffectLayerBack, P(cmd, 8)))
    return 0;
  play->m_lstEffect.push_back(inst);
  play->m_lstEffect.back().SetAnime(number);
  if (!P(cmd, 8)) return 0;
  int frames = 0;
  // The wait lasts the sum of the frame times: frames of 2, 1 and 2 tenths give 30 game frames.
  for (const cEdEffectFrame& f : e.m_vFrame) frames += f.m_nTime * kFramesPerTenth;
  SetModalWait(play->m_Modal, kModalEffect, 0, frames, 0, cChoiceList());
  RunModalLoop(*play);
  return 0;
}

int DoShowPicture(cChara& chara, const cFlowCmd& cmd) {
  cStagePlay* play = LiveStagePlay;
  if (!play || play->m_bShutDown) return 0;
  cPictureList& list = play->m_lstPicture;
  const int number = P(cmd, 0);
  const int keyed = P(cmd, 12), id = P(cmd, 13);
  auto found = list.end();
  if (keyed) {
    for (auto it = list.begin(); it != list.end(); ++it)
      if (it->pic.m_nWord[0] && it->pic.m_nWord[1] == id) {
        found = it;
        break;
      }
  }
  // Number 0 removes pictures: all of them without a key, or just the one with the matching key.
  if (number == 0) {
    if (!keyed) {
      ClearPictures(list);
    } else if (found != list.end()) {
      DDReleaseSurface(&found->surface);
      list.erase(found);
    }
    return 0;
  }
  const cEdPicture& record = GameAt(Database.m_vPicture, number);
  // The surface is made in the picture's own list entry: the graphics layer's texture list
  // keeps the record's address, so the record never moves or is copied once made.
  decltype(list.end()) at;  // every branch below sets it
  if (found != list.end()) {
    if (record.m_strPath == found->surface.szFileName) {
      at = found;  // the same bitmap: the entry keeps its place and its surface
      // Resets the placement state so nothing of the previous showing carries over, while the
      // loaded surface is kept.
      at->pic = cPicture();
    } else {
      DDReleaseSurface(&found->surface);
      at = list.emplace(list.erase(found));
    }
  } else {
    at = list.emplace(list.end());
  }
  cShownPicture& shown = *at;
  const int scale = P(cmd, 7);
  // Loads only when the entry has no surface yet and a graphics context exists; a reused entry
  // skips the file.
  if (!shown.surface.lpDT && !shown.surface.lpDD && (lpDTCon || lpDDCon)) {
    int memory = 0;
    if (lpDDCon) {
      int freeMB = 0, totalMB = 0;
      DDGetVidMem(&freeMB, &totalMB);
      // Flag 1 is passed for a scaled picture when video stretching is off, or when video memory
      // is low.
      memory = (scale != 100 && !SystemIni.DD_VideoStretch) || VideoMemoryLow(freeMB, totalMB) ? 1 : 0;
    }
    std::strncpy(shown.surface.szName, record.m_strPath.c_str(), sizeof shown.surface.szName - 1);
    const int r = DDCreateSurfaceFromFile(&shown.surface, record.m_strPath.c_str(), 1, g_DD.nBpp,
                                          memory, 0, 0, 0, 0, 0, 0);
    // A failed load must also drop the new entry, or the list would keep a picture without a
    // bitmap.
    if (!DDCheckSurfaceResult(r)) {
      DDReleaseSurface(&shown.surface);
      list.erase(at);
      const std::string file = DatabaseEntryFileName(cDatabase::kListPicture, number, record.m_strPath);
      ErrorBox("%s 読み込み失敗！", file.c_str());
      LogReport("%s 読み込み失敗！", file.c_str());
      return 0;
    }
  }
  const int frames = P(cmd, 14) ? 1 : P(cmd, 9) * kFramesPerTenth;
  const int posKind = P(cmd, 1);
  cPictureSpec spec;
  spec.picture = number;
  spec.posKind = posKind;
  spec.unit = P(cmd, 15);
  spec.x = P(cmd, 2);
  spec.y = P(cmd, 3);
  spec.offX = P(cmd, 4);
  spec.offY = P(cmd, 5);
  spec.followsScreen = P(cmd, 11);
  spec.front = P(cmd, 6);
  spec.scale = scale;
  spec.durationKind = P(cmd, 8);
  spec.frames = frames;
  spec.countsPaused = P(cmd, 10);
  spec.charaId = posKind == 1 ? chara.m_nId : posKind == 2 ? FirstPlayerId() : 0;
  spec.word0 = keyed;
  spec.word1 = id;
  // Runs after loading because it needs the surface's real width and height.
  shown.pic.Init(spec, shown.surface.nWidth, shown.surface.nHeight);
  if (const cChara* c = spec.charaId ? FindCharaBySerial(spec.charaId) : nullptr)
    CharaCentre(*c, shown.pic.m_dCentreX, shown.pic.m_dCentreY);
  // A picture at a character's centre is placed there once, where the character is now;
  // under the older rule it follows the character at every drawing instead.
  if (!SystemData.m_bCompat832PictureFollow)
    shown.pic.FollowChara(&shown.pic.m_nX, &shown.pic.m_nY);
  if (!P(cmd, 10)) return 0;
  const int duration = P(cmd, 8);
  if (duration == kPicUntilKey) SetModalWait(play->m_Modal, kModalPicture, 1, 0, 0, cChoiceList());
  else if (duration == kPicTimed) SetModalWait(play->m_Modal, kModalPicture, 0, frames, 0, cChoiceList());
  RunModalLoop(*play);
  // A picture that was waited for ends with its wait: its surface is released before the entry
  // goes.
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (it == at) {
      DDReleaseSurface(&it->surface);
      list.erase(it);
      break;
    }
  }
  return 0;
}
