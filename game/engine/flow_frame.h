// The characters' flows in stage play's frame: the marks reset at the start of a frame
// (`BeginCharaFrame`, called by the play frame). The flows themselves step inside the kinds'
// `UpdateFrame`, which the play frame's sub-step calls. Game thread only.
#pragma once

// Start of a frame: the flow marks of the first player character and of every living
// character, and every character's screen locks.
void BeginCharaFrame();
