/*
 * Reads the window colour from the registry at construction, then gives the forms passed to it
 * that colour, a drawn icon and a minimise button.
 */
#include "UOptions.h"

#include "UConstAppli.h"
#include "UDialog.h"
#include "UFonctions.h"

#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

namespace dbupgrade {

TOptions* Options = nullptr;

namespace {
QIcon mainIcon() {
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(56, 128, 191));
    p.setPen(Qt::NoPen);
    p.drawEllipse(2, 2, 28, 28);
    p.setBrush(Qt::white);
    p.drawRect(10, 9, 12, 4);
    p.drawRect(10, 15, 12, 4);
    p.drawRect(10, 21, 12, 4);
    return QIcon(pm);
}
} // namespace

TOptions::TOptions() {
    LoadFromRegistry();
}

void TOptions::LoadFromRegistry() {
    Color = quint32(cFonctions::ReadRegistryInteger(cConstAppli::GetOptionsKey(),
                                                    QStringLiteral("Couleur"), 15726583));
}

void TOptions::ApplyToForm(QWidget* form) const {
    commun::DefaultApplyToForm(form, Color);
    // Built on the first call and then shared, since a QPixmap cannot be made before the
    // application object exists.
    static const QIcon icon = mainIcon();
    form->setWindowIcon(icon);
    // Changing a window flag hides a visible window, so this belongs before the form is shown.
    form->setWindowFlag(Qt::WindowMinimizeButtonHint, true);
}

} // namespace dbupgrade
