// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// "開出次數": a walk over the draws the table shows, counting those that hold a number among
// their six main numbers L1..L6 (the special number L7 is not looked at). Numbers are
// compared as texts: "1" is not "01", and a blank field equals nothing.

#include <QString>

namespace kavri {

class DrawTable;

struct HitCount {
    int hits = 0;    // draws counted up to where the walk ended
    QString failure; // the table's error that stopped the walk; empty when it went through
};

// Stores a pending edit first, as every move does (its failure stops the walk before
// anything is counted), then walks the shared cursor from the first visible draw to the last
// and back to the draw it started on. An error part way stops the walk where it stands and
// keeps the hits counted so far. Nothing is counted on a closed or empty table.
//
// The cursor moves with the table's notifications held back: a grid following every draw
// would cost a repaint per record. When the walk ends elsewhere than it started (an error),
// the table reports that one move itself.
HitCount countDrawHits(DrawTable &table, const QString &number);

} // namespace kavri
