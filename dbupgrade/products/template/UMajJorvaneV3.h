#pragma once
// The template of a product updater: placeholder constants and one step that records versions.

#include "UMajFrame.h"

namespace dbupgrade {

class TMajJorvaneV3 : public TMajProduct {
public:
    explicit TMajJorvaneV3(TDbupgradeApplication& record) : TMajProduct(record, Product()) {}

    static const TProductConstants& Product();
    static void RegisterApplication(TApplications& catalogue);
    static void RegisterClass();

    quint8 RunUpdate() override;
    quint8 UpdateToVersion2();
};

} // namespace dbupgrade
