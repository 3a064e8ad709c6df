# Writes the text of IN into OUT as one C++ raw string literal.
file(READ ${IN} text)
file(WRITE ${OUT} "R\"LEVELSCHEMA(${text})LEVELSCHEMA\"\n")
