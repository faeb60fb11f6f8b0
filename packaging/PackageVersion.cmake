# Read by cpack (CPACK_PROJECT_CONFIG_FILE). With KOLVEN_PACKAGE_VERSION in the
# environment the packages carry that version instead of the project's: the
# package test makes the previous version's packages so, to upgrade from them.
if(DEFINED ENV{KOLVEN_PACKAGE_VERSION})
    set(CPACK_PACKAGE_VERSION "$ENV{KOLVEN_PACKAGE_VERSION}")
    set(CPACK_DEBIAN_KOLVEN_PACKAGE_DEPENDS "kolvenctl (= $ENV{KOLVEN_PACKAGE_VERSION})")
endif()
