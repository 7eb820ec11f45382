# npm packages of a folder (the live page, the browser tests) come from its
# committed package-lock.json, installed into node_modules beside it and again
# whenever package.json or the lock changes. Sets `out_var` to the stamp file
# npm ci writes, for the targets that need the packages to depend on.
function(dv_npm_ci folder what out_var)
  set(installed ${folder}/node_modules/.package-lock.json)
  add_custom_command(
    OUTPUT ${installed}
    COMMAND ${DV_NPM} ci --no-audit --no-fund --loglevel=error
    WORKING_DIRECTORY ${folder}
    DEPENDS ${folder}/package.json ${folder}/package-lock.json
    COMMENT "Installing ${what} (npm ci)"
    VERBATIM)
  set(${out_var} ${installed} PARENT_SCOPE)
endfunction()
