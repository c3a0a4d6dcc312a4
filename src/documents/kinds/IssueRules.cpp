/*
 * Shared rules of the issue and the issue return. One computes a loan's due date from its period.
 * The other builds the header fields both kinds show, each a HeaderField tying code and name
 * columns to a list, its widgets and a width.
 */
#include "documents/kinds/IssueRules.h"

namespace IssueRules {

QVariant dueDate(const QDate &date, int periodDays)
{
    // Period 0 or an invalid date gives a null QVariant. A period of 30 gives the start of the day
    // 30 days later, as a QDateTime.
    if (periodDays == 0 || !date.isValid()) return QVariant();
    return date.addDays(periodDays).startOfDay();
}

QVector<HeaderField> departmentHeader(const QString &recipientLabel)
{
    HeaderField dept = HeaderField::codeList(QStringLiteral("BMBM"), QStringLiteral("BMMC"), QStringLiteral("部门"),
                                             HeaderField::List::Departments, QStringLiteral("DBLookupComboboxEh_BM"),
                                             QStringLiteral("DBEdit_BMMC"), 120);
    HeaderField recipient = HeaderField::codeList(
        QStringLiteral("JSRBM"), QStringLiteral("JSRMC"), recipientLabel, HeaderField::List::Employees,
        QStringLiteral("DBLookupComboboxEh_JSR"), QStringLiteral("DBEdit_JSRMC"), 162);
    // The recipient list is narrowed by the department code, so the people offered follow the
    // chosen department.
    recipient.listFilterField = QStringLiteral("BMBM");
    HeaderField warehouse = HeaderField::codeList(
        QStringLiteral("CKBM"), QStringLiteral("CKMC"), QStringLiteral("仓库"), HeaderField::List::Warehouses,
        QStringLiteral("DBLookupComboboxEh_CK"), QStringLiteral("DBEdit_CKMC"), 111);
    warehouse.defaultValue = HeaderField::Default::DefaultWarehouse;
    HeaderField handler = HeaderField::codeList(
        QStringLiteral("JBRBM"), QStringLiteral("JBRMC"), QStringLiteral("经办人"), HeaderField::List::Employees,
        QStringLiteral("DBLookupComboboxEh_JBR"), QStringLiteral("DBEdit_JBRMC"), 161);
    handler.defaultValue = HeaderField::Default::Operator;
    // The order here is the order the header shows: date, department, recipient, warehouse,
    // handler.
    return {HeaderField::date(QStringLiteral("DateTimePicker_RQ"), 102), dept, recipient, warehouse, handler};
}

} // namespace IssueRules
