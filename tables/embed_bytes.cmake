# Writes the bytes of IN into OUT as a C++ initializer list ("0x12,0x34,...").
file(READ ${IN} hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
file(WRITE ${OUT} "${bytes}\n")
