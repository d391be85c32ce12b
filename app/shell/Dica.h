// "Dica de Busca": the tip window that explains the patient and exam search.
#pragma once

#include <QDialog>

namespace orvia {

class TfrmDica : public QDialog {
    Q_OBJECT
public:
    explicit TfrmDica(QWidget *parent = nullptr);

    // The three tips, in order.
    static QStringList Tips();
};

}  // namespace orvia
