#pragma once
// The amount subtotal of each printed page: the report tells of every line
// it places and of every page footer; the footer shows the sum of the lines
// placed on its page, however the report broke the pages.
#include "core/numbers/Decimal.h"

#include <QVector>

class Report;

class PageSubtotals {
public:
    // amounts: JE of the lines in print order.
    explicit PageSubtotals(QVector<Decimal> amounts = {}) : m_amounts(std::move(amounts)) {}
    void linePlaced(int row);
    void footerPlaced();
    // The subtotal the footer being placed shows.
    Decimal current() const { return m_page; }

    // Lines per printed page of a print format: its AllRows, 7 when 0.
    static int rowsPerPage(int allRows) { return allRows > 0 ? allRows : 7; }
    // Follows the report's bands and answers "CurrentXJ" (the page's
    // subtotal) and "AllRows"; other names go to the report's callback.
    void attach(Report &report, int rowsPerPage);

private:
    QVector<Decimal> m_amounts;
    Decimal m_running;
    Decimal m_page;
};
