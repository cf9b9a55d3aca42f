// The rankings of stage play: the places a cleared play reaches, the registration with the
// name dialog, and RankingLoop, the body of thRanking that shows the table afterwards.
#pragma once

class cSceneStage;

// thRanking's loop: paces, reads input, draws the frozen play screen with the table of the
// selected genre and this play's place in it, and presents until decide. The fourth button
// steps the genre when the play kind enables more than one. Returns 1.
int RankingLoop(cSceneStage& scene);

// The result screen's line that says how to register by hand (System text 31, centred at the
// foot of the screen).
void DrawRegisterHint();
