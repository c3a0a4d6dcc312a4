#pragma once
// The mini analyser: a statement or an expression typed (or loaded from a
// text file) and run; results appended to the output box as text. A child
// window of the main window.
#include <QWidget>

class QPlainTextEdit;

class TFormFxq : public QWidget {
    Q_OBJECT
public:
    explicit TFormFxq(QWidget *parent = nullptr);

    void tbJSClick();
    void tbOpenClick();
    void tbSaveClick();
    void tbDeleteClick();

    QPlainTextEdit *statementBox() const { return m_memo1; }
    QPlainTextEdit *outputBox() const { return m_memo2; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override; // Enter runs, Esc closes
    void keyPressEvent(QKeyEvent *e) override;

private:
    QPlainTextEdit *m_memo1, *m_memo2;
    QString m_fileName;
};

extern TFormFxq *FormFxq;
