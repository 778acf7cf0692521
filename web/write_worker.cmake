# Writes OUT/sw.js from TEMPLATE (FILES: names in OUT, comma-separated): the list of files to keep offline and a version made from their
# contents, so the browser swaps the whole cached copy when any of them changes.
string(REPLACE "," ";" FILES "${FILES}")
set(hashes "")
set(list "")
foreach(f ${FILES})
  file(SHA256 "${OUT}/${f}" h)
  string(APPEND hashes "${h}")
  string(APPEND list "  './${f}',\n")
endforeach()
string(SHA256 version "${hashes}")
string(SUBSTRING "${version}" 0 16 BEXANI_VERSION)
set(BEXANI_FILES "  './',\n${list}")
configure_file("${TEMPLATE}" "${OUT}/sw.js" @ONLY)
