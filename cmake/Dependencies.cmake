# Every outside package the build needs, found once, here. The Debian
# packages that provide them are listed in scripts/setup.sh.
find_package(Threads REQUIRED)
find_package(ICU 72 REQUIRED COMPONENTS uc i18n data)
find_package(ZLIB REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)
# Inflating worksheets: ISA-L's inflate is about three times zlib's speed.
pkg_check_modules(ISAL REQUIRED IMPORTED_TARGET libisal)
pkg_check_modules(EXPAT REQUIRED IMPORTED_TARGET expat)
pkg_check_modules(GSF REQUIRED IMPORTED_TARGET libgsf-1)
# Documents: PDF text, MIME mail and archives, each through its own library.
pkg_check_modules(POPPLER_CPP REQUIRED IMPORTED_TARGET poppler-cpp)
pkg_check_modules(GMIME REQUIRED IMPORTED_TARGET gmime-3.0)
pkg_check_modules(LIBARCHIVE REQUIRED IMPORTED_TARGET libarchive)
# Decrypting workbooks: libcrypto is in the process already through libzip.
find_package(OpenSSL 3 REQUIRED COMPONENTS Crypto)
find_package(Qt6 6.4 REQUIRED COMPONENTS Widgets)
# The manual pages are written for scdoc (packaging/man).
find_program(LANXI_SCDOC scdoc REQUIRED)
if(LANXI_TESTS)
  find_package(GTest REQUIRED)
  find_package(Qt6 6.4 REQUIRED COMPONENTS Test)
  # The tests write their workbooks with libxlsxwriter.
  pkg_check_modules(XLSXWRITER REQUIRED IMPORTED_TARGET xlsxwriter)
  # The test over two ssh hosts (openssh-server, openssh-client, parallel,
  # rsync, iproute2) is skipped where one of them is missing.
  find_program(LANXI_SSHD sshd PATHS /usr/sbin)
endif()
