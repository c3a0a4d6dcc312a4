#pragma once
// What a period statement reads, and with what weight, so that its time
// follows the period rather than the history (core/accountset/KeptBalances.h).
//
// Every audited line (the opening stock's aside) falls on one side of the
// range: before the balance's start, in the opening (from the start to the
// day before the first day), in the range, or after it. The statement
// wants per goods item: each leg's sums over the range, the signed sum of
// the opening, and how many lines the opening and the range hold (a goods
// item with none is not shown). The plan gets these from
//
//   the month sums (KC_YDHZ, or KC_SPYD for every warehouse), a whole
//   month at a time,
//   the sums of all months (KC_LJHZ, or KC_SPLJ), and
//   windows of days read from the documents' lines,
//
// each with a weight that says what it adds to each of the three. It reads
// either forward (the months from the start up to the range's end) or
// backward (all months, less those from the first day on and those before
// the start), whichever reads fewer months. A month only partly on one
// side is read whole with the weight of the side that holds most of its
// days with data, and the days of the other sides as lines with the
// difference.
#include <QDate>
#include <QVector>

struct PieceWeight {
    int range = 0;   // added to each leg's range sums, as the lines carry them
    int opening = 0; // added to the opening, each leg with its sign
    int counted = 0; // added to the lines the opening and the range hold
    bool isZero() const { return range == 0 && opening == 0 && counted == 0; }
    bool operator==(const PieceWeight &) const = default;
    PieceWeight operator-(const PieceWeight &o) const { return {range - o.range, opening - o.opening, counted - o.counted}; }
};

struct MonthRead {
    QDate month; // its first day
    PieceWeight weight;
};

struct LineWindow {
    QDate first, last; // days, both whole
    PieceWeight weight;
};

struct PeriodReadPlan {
    bool totals = false; // the sums of all months, with totalsWeight
    PieceWeight totalsWeight;
    QVector<MonthRead> months;
    QVector<LineWindow> windows;
};

// The plan for the range from..to of a balance starting on `start` (the
// first day of a year or of 1899), the kept lines lying from firstDay to
// lastDay (invalid when there are none). Days outside them cost nothing
// and are never read: the current month, its days after today empty,
// is read whole and its days up to today are not read again.
PeriodReadPlan PlanPeriodRead(const QDate &start, const QDate &from, const QDate &to, const QDate &firstDay,
                              const QDate &lastDay);
// Without kept sums: the opening's lines and the range's, read whole.
PeriodReadPlan PlanDocumentRead(const QDate &start, const QDate &from, const QDate &to);
