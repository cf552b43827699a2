# Turns a text file into a header holding it as one string constant: cmake -DIN=file -DOUT=header.
file(READ ${IN} contenu)
get_filename_component(nom ${IN} NAME)
file(WRITE ${OUT} "// Generated from ${nom}; edit that file instead.\n#pragma once\n\n"
    "inline constexpr char kPageWeb[] = R\"vekpage(${contenu})vekpage\";\n")
