#pragma once
// The selection of a stored entry: parameter files to create a query, queries to open, print
// or delete (deleted in place, one after the other, the designer told after each).

#include "UStartup.h"

#include <QDialog>
#include <functional>

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace querydesk {

class TF_SelParam : public QDialog {
    Q_OBJECT
public:
    TF_SelParam(TEntryList& params, TEntryList& queries, TEntryStore* store,
                QWidget* parent = nullptr);

    QString Mode = "Req"; // "Param", "Req", "Sup", "Imp"
    TBaseInfo* PickedParam = nullptr;
    TBaseInfo* PickedQuery = nullptr;
    int SortColumn = 0;
    bool SortAscending = true;
    // Mode "Sup": after each answer, the query being removed (still valid during the call),
    // or none when the user said no or the deletion failed.
    std::function<void(const TBaseInfo* removed)> OnDeleted;

    void Remplir();
    void SupprimeRequete();
    void SortBy(int column); // a header click
    void Pick();             // the main button or a double click

    QTreeWidget* List;
    QPushButton* Bt_Ok;
    QPushButton* Bt_Fermer;
    QLabel *Lib_Version, *Lib_Auteur, *Lib_Cree, *Lib_Modif, *Lib_Modifie, *Lib_Desc;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void showDetails(QTreeWidgetItem* item);
    void resetDetails();
    void sortRows();
    TEntryList& m_params;
    TEntryList& m_queries;
    TEntryStore* m_store;
};

// A date as "dddd dd mmmm yyyy" in French ("samedi 04 mars 2023").
QString LongFrenchDate(const QDate& date);

} // namespace querydesk
