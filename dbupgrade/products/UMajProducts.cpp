/*
 * Fills the updater registry with one entry per product class, through a single function made of
 * plain calls in sequence. One entry is assembled here from its parts; the other classes each
 * supply their own through a static RegisterClass().
 */
#include "UMajProducts.h"

#include "UMajAbrilon.h"
#include "UMajBelvoran.h"
#include "UMajBrevantis.h"
#include "UMajCorsalis.h"
#include "UMajDremont.h"
#include "UMajFerratil.h"
#include "UMajGalvory.h"
#include "UMajHolmira.h"
#include "UMajIxtaval.h"
#include "UMajJorvaneV3.h"
#include "UMajJorvaneV4.h"
#include "UMajKalmora.h"
#include "UMajKmBorne.h"
#include "UMajKmImportBase.h"
#include "UMajLunaver.h"
#include "UMajMarvost.h"
#include "UMajNerolan.h"
#include "UMajNerolanWeb.h"
#include "UMajPLM.h"
#include "UMajQNT.h"
#include "UMajQuerydesk.h"
#include "UMajRSM.h"
#include "UMajRegistry.h"
#include "UMajSLV.h"
#include "UMajSLV_V2.h"
#include "UMajTEST.h"
#include "UMajUlvera.h"
#include "UMajVarnost.h"
#include "UMajZuzov.h"

namespace dbupgrade {

void RegisterProductUpdaters() {
    // The entry joins the product's code, the function that declares it and a factory. No updater
    // is built at this point: the lambda makes one when called, on the record it receives, and
    // hands ownership to its caller.
    RegisterUpdaterClass({TMajTEST::Code, &TMajTEST::RegisterApplication,
                          [](TDbupgradeApplication& record) -> std::unique_ptr<TMaj> {
                              return std::make_unique<TMajTEST>(record);
                          }});
    TMajQuerydesk::RegisterClass();
    TMajZuzov::RegisterClass();
    TMajVarnost::RegisterClass();
    TMajAbrilon::RegisterClass();
    TMajJorvaneV3::RegisterClass();
    TMajJorvaneV4::RegisterClass();
    TMajQNT::RegisterClass();
    TMajKalmora::RegisterClass();
    TMajKmBorne::RegisterClass();
    TMajKmImportBase::RegisterClass();
    TMajHolmira::RegisterClass();
    TMajLunaver::RegisterClass();
    TMajMarvost::RegisterClass();
    TMajDremont::RegisterClass();
    TMajPLM::RegisterClass();
    TMajNerolanWeb::RegisterClass();
    TMajFerratil::RegisterClass();
    TMajRSM::RegisterClass();
    TMajCorsalis::RegisterClass();
    TMajBelvoran::RegisterClass();
    TMajNerolan::RegisterClass();
    TMajSLV::RegisterClass();
    TMajUlvera::RegisterClass();
    TMajSLV_V2::RegisterClass();
    TMajIxtaval::RegisterClass();
    // Class names do not give the product code: the chain benchmark uses this class's base schema
    // for ZU, while TMajZuzov serves REG.
    TMajBrevantis::RegisterClass();
    TMajGalvory::RegisterClass();
}

} // namespace dbupgrade
