#pragma once
// The tips window (日积月累): the account set's questions on the left, the
// answer of the current one beside them; every change is written to the
// table at once, as a record navigator does.
#include "app/RjylStore.h"
#include "core/ui/MdiChild.h"

#include <QWidget>
#include <memory>

namespace Ui {
class TFormRjyl;
}

class TFormRjyl : public QWidget, public TChildCloseQuery {
    Q_OBJECT
public:
    explicit TFormRjyl(QWidget *parent = nullptr);
    ~TFormRjyl() override;

    enum class State { Browse, Edit, Insert };
    State state() const { return m_state; }
    int currentRow() const { return m_row; }
    const QVector<RjylTip> &tips() const { return m_tips; }

    // The navigator's buttons (also run by tests).
    void First() { moveTo(0); }
    void Prior() { moveTo(m_row - 1); }
    void Next() { moveTo(m_row + 1); }
    void Last() { moveTo(m_tips.size() - 1); }
    void Insert();
    void Delete();
    void Edit();
    bool Post();
    void Cancel();
    void Refresh();

    // Before the window closes: a change still open is stored, not dropped;
    // when it cannot be stored the window stays so that nothing typed is lost.
    bool FormCloseQuery() override { return Post(); }

private:
    void load();
    void showRows();
    void showAnswer();
    void moveTo(int row);
    void edited();
    void postOpenEditor();
    void updateButtons();
    RjylTip typed() const;

    std::unique_ptr<Ui::TFormRjyl> ui;
    QVector<RjylTip> m_tips;
    int m_row = -1;
    State m_state = State::Browse;
    bool m_filling = false;
};

// The single instance (nullptr while closed).
extern TFormRjyl *FormRjyl;
