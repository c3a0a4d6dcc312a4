#pragma once
// The about box: title, version mark, the maker's data and web link.
#include <QDialog>
#include <memory>

namespace Ui {
class TFormAbout;
}

class TFormAbout : public QDialog {
    Q_OBJECT
public:
    explicit TFormAbout(QWidget *parent = nullptr);
    ~TFormAbout() override;
    // The address a click on the web link opens.
    QString webAddress() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::unique_ptr<Ui::TFormAbout> ui;
};
