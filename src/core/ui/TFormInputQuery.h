#pragma once
// A one-line input dialog.
#include <QDialog>
#include <memory>

namespace Ui {
class TFormInputQuery;
}

class TFormInputQuery : public QDialog {
    Q_OBJECT
public:
    // Mode 1 shows "*" for every typed character; mode 2 has no cancel
    // button and puts OK in its place.
    TFormInputQuery(QWidget *owner, const QString &caption, const QString &prompt, int mode, const QString &value);
    ~TFormInputQuery() override;
    QString text() const;

protected:
    void reject() override;

private:
    std::unique_ptr<Ui::TFormInputQuery> ui;
    int m_mode;
};

// True on OK, with the typed text in value; otherwise value stays.
bool InputQueryDlg(const QString &caption, const QString &prompt, int mode, QString &value,
                   QWidget *owner = nullptr);

// Tests answer the dialog instead of a user: the hook gets the open dialog
// and returns whether it was accepted. An empty function restores it.
using InputQueryHook = std::function<bool(TFormInputQuery &dialog)>;
void SetInputQueryHook(InputQueryHook hook);
