// The wait box: a small borderless box saying "Aguarde..." that stays on top, centred on the
// screen, while a long operation runs on the user-interface thread.
#pragma once

#include <QWidget>

namespace orvia {

class TfrmAguarde : public QWidget {
    Q_OBJECT
public:
    explicit TfrmAguarde(QWidget *parent = nullptr);

    // The process's wait box, created on first use.
    static TfrmAguarde &Instance();

    // Shows the box centred on the screen and paints it at once.
    void ShowNow();

protected:
    void paintEvent(QPaintEvent *event) override;
};

// Shows the wait box for the lifetime of this object.
class AguardeScope {
public:
    AguardeScope() { TfrmAguarde::Instance().ShowNow(); }
    ~AguardeScope() { TfrmAguarde::Instance().hide(); }
    AguardeScope(const AguardeScope &) = delete;
    AguardeScope &operator=(const AguardeScope &) = delete;
};

}  // namespace orvia
