-- Kelvane's own script, run when a game is loaded with Kelvane's database in it.
print('Kelvane', kv_getVersion())
