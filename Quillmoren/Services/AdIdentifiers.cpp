#include "Quillmoren/Services/AdIdentifiers.h"

// The build defines every one of these (Quillmoren/CMakeLists.txt).
namespace quillmoren {

const std::string_view AdIdentifiers::testDevice = QM_AD_TEST_DEVICE_ID;
const AdUnitIdentifiers AdIdentifiers::appOpen{QM_AD_UNIT_APP_OPEN, QM_AD_TEST_UNIT_APP_OPEN};
const AdUnitIdentifiers AdIdentifiers::interstitial{QM_AD_UNIT_INTERSTITIAL, QM_AD_TEST_UNIT_INTERSTITIAL};
const AdUnitIdentifiers AdIdentifiers::rewarded{QM_AD_UNIT_REWARDED, QM_AD_TEST_UNIT_REWARDED};

}  // namespace quillmoren
