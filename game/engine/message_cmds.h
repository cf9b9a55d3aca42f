// The commands that show something and may hold the game: "ゲームウエイト" (type 18),
// "メッセージ" (19), "エフェクトの実行" (29) and "ピクチャーの表示" (32). A command that holds
// the game fills the play state's modal wait and runs the modal sub-loop (RunModalLoop,
// game/stage/modal_loop.h), which returns when it has ended. Item command lists call the
// workers too. Game thread only.
#pragma once

class cChara;
class cFlowCmd;

// Enters the four handlers into the flow engine's table.
void RegisterMessageHandlers();

// Workers (character, command); each returns 0. `continued`: the previous command of the
// running flow was a message that waited for the key (no notice sound, no input delay).
int DoGameWait(cChara& chara, const cFlowCmd& cmd);
int DoMessage(cChara& chara, const cFlowCmd& cmd, int continued);
int DoRunEffect(cChara& chara, const cFlowCmd& cmd);
int DoShowPicture(cChara& chara, const cFlowCmd& cmd);
