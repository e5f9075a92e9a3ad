# Copies the shipped folders into the program folder. Copying (not linking) keeps
# a run that writes into its program folder away from the source tree.
foreach(dir data common doc)
    if(EXISTS ${SRC}/${dir})
        file(COPY ${SRC}/${dir} DESTINATION ${DST})
    endif()
endforeach()
