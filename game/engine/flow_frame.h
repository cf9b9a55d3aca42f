// The characters' flows in stage play's frame: the marks reset at the start of a frame, the
// always timing and one flow step of every character in each logic step. Game thread only.
#pragma once

// Start of a frame: the flow marks of the first player character and of every living
// character, and every character's screen locks.
void BeginCharaFrame();
// One logic step: every character's contacts are cleared and its position saved; then,
// while the first player character lives, the block characters, the first player character
// and the other characters, each that is not dead, raise their always timing and step their
// flows. A character whose step reports its death is killed. 1 when a death ended the stage.
int StepCharaFlows();
