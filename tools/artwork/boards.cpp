/*
 * Draws eight phone main boards, one function per board, with the parts to take off marked in red.
 * Every function makes its own BoardPainter on the caller's canvas, so no state passes from one
 * picture to the next. The order of calls is the stacking order: background, board, traces on the
 * photo-like boards, then the parts, and the red mark at the very end, because later paint covers
 * earlier paint. In seven of the pictures the marked part is known by its rectangle; the eighth
 * points an arrow at fixed coordinates. Positions are absolute and are not scaled to the canvas
 * here.
 */
#include "board_kit.h"
#include "drawings.h"

namespace artwork {

// Coordinates are in pixels of the finished picture; each model has its own outline and
// component placement so that technicians can tell the boards apart at a glance.

void drawBoard1200(Canvas& canvas) {
    // The last argument is a constant seed, so no clock or system randomness enters here. Changing
    // it may alter whatever the painter draws from its random generator.
    BoardPainter p(canvas, Look::Grid, 1200);
    p.background();
    // Corners run clockwise on screen from the upper left, since y grows downwards, and the first
    // one is not repeated at the end. The last points form a tab at the bottom, x 142 to 228 and y
    // 452 to 468.
    p.board({{50, 38},
             {320, 38},
             {320, 330},
             {312, 345},
             {312, 452},
             {228, 452},
             {228, 468},
             {142, 468},
             {142, 452},
             {58, 452},
             {58, 345},
             {50, 330}},
            10);
    p.mountingHole(68, 56, 4);
    p.mountingHole(302, 56, 4);
    p.mountingHole(76, 434, 4);
    p.mountingHole(294, 434, 4);
    p.modelName(84, 62, "1200");

    p.shield({72, 78, 120, 82}, "RF");
    p.chip({210, 84, 26, 18}, "U3", "", 4, false);
    p.passiveRow(252, 82, 4, 12, 0, false);
    p.crystal({210, 128, 34, 14}, "B1");
    p.passiveRow(256, 132, 3, 0, 12, true);

    p.bga({78, 190, 88, 88}, "U1", "CPU");
    p.chip({190, 196, 56, 56}, "U2", "PMU", 10, true);
    p.passiveRow(180, 270, 5, 13, 0, false);
    p.passiveRow(266, 200, 4, 0, 13, true);
    // Keeping the returned footprint ties the mark to the part: move the part and the outline
    // follows. It stands 22 px right of the column that starts at x 266.
    const Rect target = p.passive(288, 230, false, 12);

    p.simHolder({90, 300, 130, 84});
    p.passiveRow(236, 306, 4, 0, 14, true);
    p.chip({240, 366, 22, 14}, "", "", 3, false);
    p.batteryContacts(150, 398, 3, 26, false, {"+", "BSI", "-"});
    // Sits in the bottom tab: x 150 to 220 leaves 8 px on either side, and y 452 to 464 leaves 4
    // px below.
    p.connector({150, 452, 70, 12}, 8, "");

    // The label point does not follow the target. It lies in the free band between the RF shield,
    // which ends at y 160, and the CPU, which starts at y 190.
    p.markRemove(target, {282, 180});
}

void drawBoard1650(Canvas& canvas) {
    BoardPainter p(canvas, Look::Line, 1650);
    p.background();
    // The right edge steps in by 8 px, from x 400 to 392, between y 236 and 290.
    p.board({{132, 30},
             {388, 30},
             {400, 42},
             {400, 236},
             {392, 244},
             {392, 282},
             {400, 290},
             {400, 470},
             {120, 470},
             {120, 42}},
            8);
    p.mountingHole(140, 50, 4);
    p.mountingHole(380, 50, 4);
    p.mountingHole(140, 452, 4);
    p.mountingHole(380, 452, 4);
    p.modelName(156, 56, "1650");

    p.shield({148, 70, 150, 96}, "RF");
    p.chip({314, 78, 40, 26}, "U5", "PA", 5, false);
    p.crystal({316, 126, 34, 14}, "B2");
    p.passiveRow(362, 74, 3, 0, 14, false);

    p.bga({150, 196, 92, 92}, "U1", "CPU");
    p.chip({262, 200, 70, 46}, "U2", "FLASH", 8, false);
    p.chip({270, 276, 56, 56}, "U3", "PMU", 10, true);
    p.passiveRow(150, 306, 6, 14, 0, false);
    p.passiveRow(350, 196, 5, 0, 13, true);
    // Continues the column above with a wider gap: five parts at a step of 13 from y 196 put the
    // last at 248, and this one follows at 265.
    const Rect target = p.passive(352, 265, true, 12);

    p.simHolder({150, 350, 150, 90});
    // Count and list of names are passed separately, so they must be changed together; here both
    // are four.
    p.batteryContacts(326, 360, 4, 22, true, {"+", "BSI", "BTEMP", "-"});
    p.passiveRow(150, 326, 4, 14, 0, true);
    p.chip({214, 324, 28, 16}, "", "", 4, false);
    // 460 + 10 = 470, so the connector ends flush with the lower edge of the board.
    p.connector({250, 460, 60, 10}, 6, "");

    // The label is at x 460, beyond the board's right edge at 400, so the canvas has to be wider
    // than the board for the text to show.
    p.markRemove(target, {460, 168});
}

void drawBoard2630(Canvas& canvas) {
    BoardPainter p(canvas, Look::Line, 2630);
    p.background();
    p.board({{150, 30},
             {290, 30},
             {298, 40},
             {370, 40},
             {370, 500},
             {350, 528},
             {170, 528},
             {150, 500}},
            8);
    p.mountingHole(164, 46, 4);
    // Ten pixels lower than the left hole because the top edge steps down from y 30 to 40 on this
    // side. Both holes end up 16 px below their edge and 14 px in from the side.
    p.mountingHole(356, 56, 4);
    p.mountingHole(172, 508, 4);
    p.mountingHole(348, 508, 4);
    p.modelName(180, 52, "2630");

    p.shield({166, 66, 188, 92}, "RF / PA");
    p.crystal({170, 174, 30, 12}, "B1");
    p.passiveRow(214, 172, 6, 12, 0, false);

    p.bga({168, 206, 84, 84}, "U1", "CPU");
    p.bga({270, 206, 74, 60}, "U2", "MEM");
    p.chip({274, 292, 60, 50}, "U3", "PMU", 9, true);
    p.passiveRow(170, 310, 6, 14, 0, true);
    p.passiveRow(170, 330, 4, 14, 0, true);

    // chip() returns nothing, unlike passive(), so the rectangle is named first and used for both
    // the drawing and the mark.
    const Rect target{174, 364, 14, 10};
    p.chip(target, "", "", 3, false);
    p.chip({208, 360, 40, 26}, "U6", "FM", 5, false);
    p.connector({268, 364, 84, 16}, 10, "CAM");
    p.simHolder({168, 404, 120, 82});
    p.batteryContacts(306, 404, 3, 24, true, {"+", "BSI", "-"});

    // This label goes to the left, outside the edge at x 150, because the part lies near that
    // side. Its y is the middle of the target: 364 + 10 / 2 = 369.
    p.markRemove(target, {80, 369});
}

void drawBoard2660(Canvas& canvas) {
    BoardPainter p(canvas, Look::Line, 2660);
    p.background();
    p.board({{130, 92},
             {200, 92},
             {200, 58},
             {320, 58},
             {320, 92},
             {390, 92},
             {390, 478},
             {368, 500},
             {152, 500},
             {130, 478}},
            8);
    // Centred in the tab at the top, which spans x 200 to 320 and y 58 to 92: the middle is 216 +
    // 88 / 2 = 260, with 8 px free above and below. The label under it is centred on the same x of
    // 260.
    p.connector({216, 66, 88, 18}, 12, "");
    p.silkLabel(260, 104, "FLIP", 11, Align::Center);
    p.mountingHole(146, 108, 4);
    p.mountingHole(374, 108, 4);
    p.mountingHole(150, 480, 4);
    p.mountingHole(370, 480, 4);
    p.modelName(160, 132, "2660");

    p.bga({150, 150, 96, 96}, "U1", "CPU");
    p.chip({268, 150, 50, 50}, "U2", "PMU", 9, true);
    p.chip({336, 156, 32, 44}, "U4", "AUD", 5, false);
    p.passiveRow(268, 222, 7, 14, 0, true);
    p.crystal({270, 246, 30, 12}, "B1");
    p.passiveRow(318, 246, 3, 14, 0, false);

    p.shield({150, 276, 220, 80}, "RF");
    p.chip({156, 378, 46, 30}, "U7", "MEM", 6, false);
    p.passiveRow(220, 376, 4, 0, 12, true);
    const Rect target = p.passive(238, 398, false, 12);
    p.simHolder({260, 372, 110, 80});
    p.batteryContacts(160, 434, 3, 26, false, {"+", "BSI", "-"});
    p.passiveRow(250, 464, 6, 14, 0, true);

    // The SIM holder, x 260 to 370, lies between the part at x 238 and the label at 450, so a
    // straight leader runs across it. Drawn any earlier, the mark would be partly covered.
    p.markRemove(target, {450, 430});
}

void drawBoard6111(Canvas& canvas) {
    BoardPainter p(canvas, Look::Grid, 6111);
    p.background();
    p.board({{60, 40},
             {328, 40},
             {328, 180},
             {336, 188},
             {336, 260},
             {328, 268},
             {328, 520},
             {60, 520}},
            14);
    p.mountingHole(76, 56, 4);
    p.mountingHole(312, 56, 4);
    p.mountingHole(76, 504, 4);
    p.mountingHole(312, 504, 4);
    p.modelName(250, 510, "6111");

    p.connector({100, 78, 110, 18}, 14, "SLIDE");
    p.chip({232, 74, 64, 40}, "U9", "CAM", 7, false);
    p.bga({80, 126, 96, 96}, "U1", "CPU");
    p.bga({196, 132, 70, 56}, "U2", "MEM");
    p.chip({196, 214, 50, 50}, "U3", "PMU", 9, true);
    p.passiveRow(270, 140, 5, 0, 13, true);
    p.passiveRow(262, 216, 4, 0, 14, false);
    p.passiveRow(86, 240, 7, 13, 0, false);

    p.shield({80, 290, 230, 88}, "RF");
    p.crystal({90, 398, 32, 13}, "B1");
    // The part the arrow at the end points to. It is hemmed in by the crystal, which ends at x
    // 122, and the row that starts at 162.
    p.chip({138, 396, 12, 10}, "", "", 3, false);
    p.passiveRow(162, 396, 5, 12, 0, false);
    p.batteryContacts(240, 394, 3, 24, false, {"+", "BSI", "-"});
    p.simHolder({96, 426, 120, 70});

    // The tip is set by hand, 2 px right of and below the chip's lower right corner: 138 + 12 + 2
    // = 152 and 396 + 10 + 2 = 408. Moving the chip means moving this point too.
    p.arrowRemove({276, 468}, {152, 408}, "Remove");
}

void drawBoard6300(Canvas& canvas) {
    BoardPainter p(canvas, Look::Photo, 6300);
    p.background();
    p.board({{44, 30},
             {406, 30},
             {406, 250},
             {398, 258},
             {398, 300},
             {406, 308},
             {406, 528},
             {44, 528}},
            16);
    // Must come after the board and before the parts, so that component bodies cover the tracks
    // instead of being crossed by them.
    p.traces(70);
    p.mountingHole(62, 48, 4);
    p.mountingHole(388, 48, 4);
    p.mountingHole(62, 510, 4);
    p.mountingHole(388, 510, 4);
    p.modelName(80, 54, "6300");

    p.shield({64, 70, 190, 110}, "RF");
    p.chip({272, 70, 56, 56}, "U5", "PA", 9, true);
    p.crystal({344, 76, 40, 15}, "B1");
    p.passiveRow(348, 104, 3, 13, 0, false);

    p.shield({64, 200, 180, 120}, "BB");
    p.chip({262, 150, 60, 60}, "U3", "PMU", 10, true);
    p.passiveRow(340, 150, 4, 0, 14, true);
    const Rect resistor = p.passive(338, 216, true, 14);
    p.passiveRow(262, 230, 6, 12, 0, false);

    p.connector({262, 262, 110, 20}, 14, "X2");
    // Named up front for the same reason as in drawBoard2630; the resistor above could take its
    // rectangle from passive().
    const Rect transistor{272, 304, 14, 10};
    p.chip(transistor, "", "", 3, false);
    p.passiveRow(300, 304, 5, 14, 0, true);

    p.simHolder({66, 344, 150, 96});
    p.batteryContacts(240, 346, 4, 24, true, {"+", "BSI", "BTEMP", "-"});

    // Numbers run down each column, then on to the next one. They belong to this board alone: pad
    // 1 is 3.7V here but 2.8V on the 5200, so text that cites a pad must name the model as well.
    p.testPad(86, 470, 1, "3.7V");
    p.testPad(86, 496, 2, "2.8V");
    p.testPad(196, 470, 3, "1.8V");
    p.testPad(196, 496, 4, "0V");
    p.testPad(300, 470, 5, "1.5V");

    // One note serves both parts, since the repair step concerns the pair. The label stays on the
    // board, right of the battery contacts at x 240.
    p.markRemoveAll({resistor, transistor}, {352, 380}, "Remove both");
}

void drawBoard5200(Canvas& canvas) {
    BoardPainter p(canvas, Look::Photo, 5200);
    p.background();
    p.board({{112, 40},
             {394, 40},
             {410, 56},
             {410, 520},
             {390, 540},
             {130, 540},
             {112, 522},
             {112, 330},
             {104, 322},
             {104, 270},
             {112, 262}},
            10);
    p.traces(80);
    p.mountingHole(128, 56, 4);
    p.mountingHole(392, 60, 4);
    p.mountingHole(130, 522, 4);
    p.mountingHole(390, 520, 4);
    p.modelName(350, 492, "5200");

    p.connector({150, 76, 120, 20}, 16, "SLIDE");
    p.chip({290, 74, 50, 30}, "U8", "MUSIC", 6, false);
    p.passiveRow(352, 76, 3, 13, 0, false);

    p.shield({128, 118, 264, 110}, "RF");
    p.bga({130, 252, 92, 92}, "U1", "CPU");
    p.chip({244, 256, 56, 56}, "U3", "PMU", 10, true);
    p.crystal({318, 258, 40, 15}, "B1");
    p.passiveRow(318, 290, 5, 13, 0, false);
    // Drawn in the middle of the sequence but marked only at the end, so the row and the parts
    // that follow cannot paint over the outline.
    const Rect target = p.passive(364, 316, true, 14);
    p.passiveRow(244, 332, 8, 14, 0, true);

    p.simHolder({132, 370, 140, 90});
    p.batteryContacts(296, 372, 3, 26, true, {"+", "BSI", "-"});

    // The columns are 112 px apart because each pad prints its voltage to its right; closer
    // columns could run into that text.
    p.testPad(150, 486, 1, "2.8V");
    p.testPad(150, 512, 2, "1.8V");
    p.testPad(262, 486, 3, "3.7V");
    p.testPad(262, 512, 4, "0V");

    p.markRemove(target, {460, 250});
}

void drawBoardE65(Canvas& canvas) {
    // The seed is an integer, so only the digits of the model name are used.
    BoardPainter p(canvas, Look::Line, 65);
    p.background();
    p.board({{130, 30},
             {392, 30},
             {400, 38},
             {400, 566},
             {380, 578},
             {140, 578},
             {120, 566},
             {120, 300},
             {112, 292},
             {112, 240},
             {120, 232},
             {120, 40}},
            8);
    p.mountingHole(136, 48, 4);
    p.mountingHole(384, 48, 4);
    p.mountingHole(138, 560, 4);
    p.mountingHole(382, 560, 4);
    p.modelName(152, 54, "E65");

    p.shield({140, 70, 120, 90}, "RF");
    p.shield({270, 70, 112, 90}, "WLAN");
    p.bga({140, 190, 90, 90}, "U1", "CPU");
    p.bga({250, 190, 70, 70}, "U2", "APE");
    p.chip({338, 190, 40, 40}, "U4", "BT", 7, true);
    p.chip({250, 286, 60, 60}, "U3", "PMU", 10, true);
    p.passiveRow(140, 300, 7, 14, 0, true);
    p.passiveRow(338, 250, 6, 0, 13, true);
    const Rect target = p.passive(350, 340, false, 12);

    p.chip({142, 330, 60, 36}, "U6", "FLASH", 7, false);
    p.crystal({142, 384, 34, 14}, "B1");
    p.passiveRow(190, 386, 4, 12, 0, false);
    p.connector({250, 370, 120, 18}, 16, "SLIDE");

    p.simHolder({140, 420, 130, 90});
    p.batteryContacts(300, 420, 4, 22, true, {"+", "BSI", "BTEMP", "-"});
    p.chip({300, 518, 44, 28}, "U7", "AUDIO", 6, false);
    p.passiveRow(150, 526, 6, 14, 0, false);
    p.passiveRow(356, 520, 2, 0, 14, true);
    // Centred on the board: 220 + 80 / 2 = 260, halfway between the edges at x 120 and 400. It
    // ends at y 572, 6 px above the lower edge.
    p.connector({220, 560, 80, 12}, 8, "");

    p.markRemove(target, {460, 330});
}

} // namespace artwork
