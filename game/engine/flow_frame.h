// The characters' flows in stage play's frame: the marks reset at the start of a frame
// (`BeginCharaFrame`, called by the play frame). Game thread only.
#pragma once

// Start of a frame: the flow marks of the first player character and of every living
// character, and every character's screen locks.
void BeginCharaFrame();
// Only the engine's tests call this; the play frame steps the flows inside the kinds'
// `UpdateFrame` instead. One logic step: every character's contacts are cleared and its position saved; then,
// while the first player character lives, the block characters, the first player character
// and the other characters, each that is not dead, raise their always timing and step their
// flows. A character whose step reports its death is killed. 1 when a death ended the stage.
int StepCharaFlows();
