#pragma once

class QImage;

// The pictures a fresh data folder carries, drawn for Zachet.
QImage drawClock();             // clock.bmp, shown in the settings dialog
QImage drawSchool();            // sholl.bmp, for the About window
QImage drawBlockOnTable();      // brusok.bmp, a demo question's picture
QImage drawMeasuringCylinder(); // menzurka.bmp, a demo question's picture
