# Copies the shipped folders into the program folder. Copying (not linking) keeps
# a run that writes into its program folder away from the source tree.
foreach(dir data common doc)
    if(EXISTS ${SRC}/${dir})
        # The program never writes into doc/: laid out anew, a page or picture renamed in
        # the source leaves no stale copy behind to be installed.
        if(dir STREQUAL "doc")
            file(REMOVE_RECURSE ${DST}/doc)
        endif()
        file(COPY ${SRC}/${dir} DESTINATION ${DST})
    endif()
endforeach()
