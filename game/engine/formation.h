// Shot firing and formations: the direction codes, the clone rounds of a shot command, the
// six formations with their placements, the aiming angle, and the turning of each placed
// point into a shot or a summoned block, character or item. Game thread only.
#pragma once

#include <cstdint>

#include "game/engine/shot.h"

class cChara;
class cRunCmd;

// Direction code of the record's direction value (0 .. 12) for `user`; a value outside the
// list gives the forward code.
int ShotDirCode(const cChara& user, int value);
// Angle of a direction code in degrees (0 left, 90 up, 180 right, 270 down); a code outside
// the table gives 0 (reported once).
int DirAngle(int code);
// The record's fire offset of clone `clone`, negated for a user facing right (facing 1)
// when the record mirrors that axis.
int ShotOffsetX(const cEdShot& record, int clone, int facing);
int ShotOffsetY(const cEdShot& record, int clone, int facing);
// The angle from the point (x, y) (stage pixels) towards the user's target in the record's
// angle-target slot, in degrees (180 facing right, 0 facing left when there is none).
double AimAngle(double x, double y, cChara& user, const cEdShot& record, cShotParam& p);

// Fires the record's pattern: every clone round runs the formation into `shots`.
void FireShot(cShotList& shots, cChara& user, cEdShot& record);
// The summons through the formation (one clone). Nothing happens for a palette index
// outside the palette, negative ones included, or a character entry that is not
// computer-operated.
void SummonBlockBy(cChara& user, cEdShot& record);
void SummonCharaBy(cChara& user, cEdShot& record);
void SummonItemBy(cChara& user, cEdShot& record);
