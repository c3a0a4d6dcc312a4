#pragma once
// 设置查询.检索.汇总条件: the condition builder of the report and search
// windows. The caller opens it for its report key (or none, with its result
// table) and, unless it was cancelled, takes conditionText(): the defined
// conditions joined by " and ", every value bound, to add behind its own
// " and ".
#include "core/grid/GridModel.h"
#include "reports/conditions/ConditionStore.h"

#include <QDialog>
#include <memory>

namespace Ui {
class TFormCX_TJ;
}

class TFormCX_TJ : public QDialog {
    Q_OBJECT
public:
    // key: a report key or empty ("PUBLIC"); dataset: the caller's result,
    // whose columns (field, title) give the items, or nullptr.
    TFormCX_TJ(QWidget *owner, const QString &key, const GridModel *dataset, Db &db);
    TFormCX_TJ(QWidget *owner, const QString &key, const GridModel *dataset = nullptr); // the open account set
    ~TFormCX_TJ() override;

    SqlCondition conditionText() const { return m_conditionText; }
    QString reportKey() const { return m_key; }
    const QVector<ConditionItem> &items() const { return m_items; }
    const QVector<DefinedCondition> &conditions() const { return m_conditions; }

    // Shows the item's page and fills its value list (GetData).
    void showItem(int index);
    int currentItem() const;

public slots:
    void BitBtn4Click(); // 添加条件 >>
    void BitBtn5Click(); // << 删除条件
    void BitBtn1Click(); // 清除
    void BitBtn3Click(); // 确定

private:
    void addConditions(const QVector<DefinedCondition> &added);
    void showConditions();
    // Looks the typed supplier or goods up; byInitials also tries the
    // initials (the user left the box, not a picker).
    void lookUpSupplier(bool byInitials);
    void lookUpGoods(bool byInitials);

    std::unique_ptr<Ui::TFormCX_TJ> ui;
    Db &m_db;
    QString m_key;
    QVector<ConditionItem> m_items;
    QVector<ConditionChoice> m_choices;
    QVector<DefinedCondition> m_conditions;
    GridModel m_itemModel;
    GridModel m_conditionModel;
    SqlCondition m_conditionText;
    bool m_supplierTyped = false;
    bool m_goodsTyped = false;
};
