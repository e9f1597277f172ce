# The hardening Debian builds its packages with, as dpkg-buildflags gives it
# with hardening=+all on amd64 (position-independent executables are the
# compiler's default there): stack protector, checked string and memory
# functions, relocations read-only and bound at start. The sanitizer trees
# have checks of their own, and _FORTIFY_SOURCE needs the optimiser.
if(NOT LANXI_SANITIZE AND NOT LANXI_TSAN AND NOT LANXI_FUZZ)
  add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security)
  add_compile_definitions($<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
  add_link_options(-Wl,-z,relro -Wl,-z,now)
endif()
