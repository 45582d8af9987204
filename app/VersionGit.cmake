# Run at every build (cmake -P): writes the commit the program is built from into a source file,
# touched only when the commit changes, so an unchanged tree rebuilds nothing.
#   -DFUENTE=<source folder> -DDESTINO=<generated file> [-DGIT=<git executable>]
cmake_minimum_required(VERSION 3.25)
set(commit "")
if(GIT)
  execute_process(COMMAND ${GIT} -C ${FUENTE} rev-parse --short=12 HEAD
    OUTPUT_VARIABLE commit OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE fallo)
  if(fallo)
    set(commit "")
  elseif(commit)
    # Changes not yet committed are said: the commit alone would not describe the program.
    execute_process(COMMAND ${GIT} -C ${FUENTE} diff --quiet HEAD --
      RESULT_VARIABLE cambios ERROR_QUIET)
    if(cambios)
      string(APPEND commit " con cambios sin confirmar")
    endif()
  endif()
endif()
if(NOT commit)
  set(commit "desconocido")
endif()
file(CONFIGURE OUTPUT ${DESTINO} CONTENT
  "// Written by app/VersionGit.cmake at build time.\nconst char* CommitCompilado() { return \"@commit@\"; }\n"
  @ONLY)
