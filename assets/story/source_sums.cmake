# Writes OUT: "<md5> <file>" for each file LIST names (one a line), replaced whole.
file(STRINGS ${LIST} files)
set(text "")
foreach(f IN LISTS files)
  file(MD5 ${f} sum)
  string(APPEND text "${sum} ${f}\n")
endforeach()
file(WRITE ${OUT}.tmp "${text}")
file(RENAME ${OUT}.tmp ${OUT})
