-- A real editor's client against `klq lsp`: neovim's built-in client, headless.
--   KLQ=<klq> KLQ_PROGRAM=<program folder> KLQ_SCRIPT=<script> nvim --headless -u NONE -c "luafile ..."
-- Prints one "ok ..." or "FAIL ..." line per check and quits with status 1 on a failure.
local klq, program, script = os.getenv('KLQ'), os.getenv('KLQ_PROGRAM'), os.getenv('KLQ_SCRIPT')
local failed = false
local function check(what, cond, detail)
  if cond then
    io.stdout:write('ok ' .. what .. '\n')
  else
    failed = true
    io.stdout:write('FAIL ' .. what .. ': ' .. vim.inspect(detail) .. '\n')
  end
end

vim.cmd('edit ' .. vim.fn.fnameescape(script))
local buf = vim.api.nvim_get_current_buf()
local client_id = vim.lsp.start_client({
  name = 'klq',
  cmd = { klq, 'lsp', '--program-dir', program },
  root_dir = vim.fn.fnamemodify(script, ':h'),
})
check('client started', client_id ~= nil, client_id)
vim.lsp.buf_attach_client(buf, client_id)

-- Diagnostics arrive after the open.
vim.wait(10000, function() return #vim.diagnostic.get(buf) > 0 end, 50)
local diagnostics = vim.diagnostic.get(buf)
local unknown = false
for _, d in ipairs(diagnostics) do
  if d.message == 'unknown receiver "!!QQ"' and d.lnum == 2 and d.col == 0 and d.source == 'klq' then unknown = true end
end
check('diagnostics', unknown, diagnostics)

-- An edit through the buffer: the server's copy follows incremental changes.
vim.api.nvim_buf_set_text(buf, 2, 2, 2, 4, { 'VR' })
vim.wait(10000, function()
  for _, d in ipairs(vim.diagnostic.get(buf)) do
    if d.message:find('!!QQ', 1, true) then return false end
  end
  return true
end, 50)
local still = {}
for _, d in ipairs(vim.diagnostic.get(buf)) do
  if d.message:find('!!QQ', 1, true) then table.insert(still, d) end
end
check('diagnostics after a change', #still == 0, still)

local function request(method, params)
  local answers = vim.lsp.buf_request_sync(buf, method, params, 10000) or {}
  local a = answers[client_id]
  return a and a.result, a and a.err
end
local doc = { uri = vim.uri_from_bufnr(buf) }

local hover = request('textDocument/hover', { textDocument = doc, position = { line = 1, character = 1 } })
check('hover', hover and hover.contents and hover.contents.kind == 'plaintext' and #hover.contents.value > 0, hover)

local completion = request('textDocument/completion', { textDocument = doc, position = { line = 1, character = 5 } })
check('completion', completion and completion.items and #completion.items > 0, completion and #completion.items)

local tokens = request('textDocument/semanticTokens/full', { textDocument = doc })
check('semantic tokens', tokens and tokens.data and #tokens.data > 0 and #tokens.data % 5 == 0, tokens)

local symbols = request('textDocument/documentSymbol', { textDocument = doc })
check('document symbols', symbols and #symbols == 1 and symbols[1].name:sub(1, 4) == '!?FU', symbols)

vim.lsp.stop_client(client_id)
vim.cmd(failed and 'cquit 1' or 'qall!')
