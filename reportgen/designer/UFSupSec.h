// "Suppression de sections": ticks the sections of the page shown to delete, with the
// Yes/No/Cancel/All question for each; each deletion is the designer's own.
#pragma once

#include <QDialog>
#include <QList>

#include <functional>
#include <vector>

class QListWidget;

namespace reportgen {

class TColorBtn;
class TPage;
class TSection;

class TFSupSec : public QDialog {
    Q_OBJECT
public:
    // deleteSection: deletes section i of the page; false when the user kept it.
    TFSupSec(QWidget* parent, TPage& page, std::function<bool(int)> deleteSection);

    QListWidget* Li_Sections;
    TColorBtn *bt_Supp, *bt_Annule;

    // The deletion run over the ticked entries.
    void Supprimer();

protected:
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    void UpdateButton();
    TPage& m_page;
    std::function<bool(int)> m_delete;
    std::vector<TSection*> m_sections; // entry i stands for this section
};

} // namespace reportgen
