/*
 * Builds the modal search-tips dialog. The static list supplies the texts, and the constructor
 * places one word-wrapped label per tip above an OK button that accepts the dialog. The dialog
 * deletes itself when closed, so it must be created on the heap and not used after closing.
 */
#include "Dica.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace orvia {

QStringList TfrmDica::Tips() {
    return {
        QStringLiteral("A busca por Diagnóstico do Exame é sensível a letras maiúsculas/minúsculas, ou seja, faz "
                       "diferença entre as mesmas. Uma busca por \"Astigmatismo\" trará resultado diferente de "
                       "\"astigmatismo\" devido a letra inicial maiúscula."),
        QStringLiteral("A busca por diagnótico também pode ser feita por qualquer parte do mesmo, como por exemplo, "
                       "uma busca para \"astigmatismo irregular\" poderá ser digitado somente \"irreg\"."),
        QStringLiteral("Para ver um paciente/exame encontrado na busca dê duplo clique sobre o nome do "
                       "paciente/exame ou click no botão \"Ver Paciente/Exame\" e o mesmo será visualizado no Painel "
                       "de Navegação."),
    };
}

TfrmDica::TfrmDica(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmDica"));
    setWindowTitle(QStringLiteral("Dica de Busca"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 12);
    layout->setSpacing(10);
    int number = 1;
    for (const QString &tip : Tips()) {
        auto *label = new QLabel(tip, this);
        // Labels are named lblDica1, lblDica2 and so on in tip order, starting at 1.
        label->setObjectName(QStringLiteral("lblDica%1").arg(number++));
        label->setWordWrap(true);
        // The fixed width makes the text wrap at 420 pixels and sets the dialog's width.
        label->setFixedWidth(420);
        layout->addWidget(label);
    }
    auto *ok = new QPushButton(QStringLiteral("&OK"), this);
    ok->setObjectName(QStringLiteral("btnOK"));
    // As the default button, OK is the one that Enter presses.
    ok->setDefault(true);
    layout->addWidget(ok, 0, Qt::AlignHCenter);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

}  // namespace orvia
