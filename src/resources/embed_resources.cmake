# Writes zerivoimage.h/.cpp: the two pictures and the resource text as byte arrays with their
# lengths. Run as a script: cmake -DSOURCE_DIR=... -DOUTPUT_DIR=... -P embed_resources.cmake
set(header "#pragma once\n// Generated from src/resources by embed_resources.cmake; do not edit.\n\n#include <cstddef>\n\n")
set(source "// Generated from src/resources by embed_resources.cmake; do not edit.\n\n#include \"zerivoimage.h\"\n\n")

macro(embed name file)
  file(READ "${SOURCE_DIR}/${file}" hex HEX)
  file(SIZE "${SOURCE_DIR}/${file}" size)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(REGEX REPLACE "((0x..,){16})" "\\1\n    " bytes "${bytes}")
  string(APPEND header "extern const unsigned char ${name}[];\nextern const std::size_t ${name}Length;\n")
  string(APPEND source "const unsigned char ${name}[] = {\n    ${bytes}\n};\nconst std::size_t ${name}Length = ${size};\n\n")
endmacro()

embed(vexalogoGif vexalogo.gif)
embed(gpssplashGif gpssplash.gif)
embed(imageResourceXrc zerivoimage.xrc)

file(WRITE "${OUTPUT_DIR}/zerivoimage.h.new" "${header}")
file(WRITE "${OUTPUT_DIR}/zerivoimage.cpp.new" "${source}")
# Only touch the outputs when they change, so a re-run does not rebuild the program.
foreach(out zerivoimage.h zerivoimage.cpp)
  file(COPY_FILE "${OUTPUT_DIR}/${out}.new" "${OUTPUT_DIR}/${out}" ONLY_IF_DIFFERENT)
  file(REMOVE "${OUTPUT_DIR}/${out}.new")
endforeach()
