// The handlers of the shot, sword and summon commands (types 11 to 15), registered in the
// flow engine's handler table by RegisterShotHandlers. Game thread only.
#pragma once

class cChara;
class cRunCmd;

int CmdShot(cChara& c, cRunCmd& st);
int CmdSword(cChara& c, cRunCmd& st);
int CmdSummonBlock(cChara& c, cRunCmd& st);
int CmdSummonChara(cChara& c, cRunCmd& st);
int CmdSummonItem(cChara& c, cRunCmd& st);

// The present blocks of the stage's area of the block grid, and the living characters of
// every faction list: what the summons count before and after.
int CountPresentBlocks();
int CountLiveCharas();

void RegisterShotHandlers();
