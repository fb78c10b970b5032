/*
 * Entry points of the pictures; the caller supplies a canvas large enough for the fixed
 * coordinates each one uses.
 */
#pragma once

#include "canvas.h"

namespace artwork {

void drawBoard1200(Canvas& canvas);
void drawBoard1650(Canvas& canvas);
void drawBoard2630(Canvas& canvas);
void drawBoard2660(Canvas& canvas);
void drawBoard6111(Canvas& canvas);
void drawBoard6300(Canvas& canvas);
void drawBoard5200(Canvas& canvas);
void drawBoardE65(Canvas& canvas);
void drawInterfaceBox(Canvas& canvas);
void drawBanner(Canvas& canvas);

} // namespace artwork
