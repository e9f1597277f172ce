# Applied per target so that third-party code pulled in later is not held to our flags.
function(lanxi_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion)
  if(LANXI_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
